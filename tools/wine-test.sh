#!/usr/bin/env bash
# Runs one Windows test program under Wine:
#
#     wine-test.sh [--com-pair] WINE PREFIX PROGRAM.exe [ARGS...]
#
# PREFIX is a private Wine prefix (made on first use, once: it takes a while).
# With --com-pair, COM5 and COM6 of that prefix are the two ends of a pair of
# pseudo-terminals joined by socat, so the program can open a port and drive
# its far end; the pair goes away when the program ends.
set -euo pipefail

com_pair=0
if [ "${1:-}" = "--com-pair" ]; then
  com_pair=1
  shift
fi
wine=$1 prefix=$2 program=$3
shift 3

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the tests are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Several tests may start at once (ctest -j): one makes the prefix, the others wait.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    echo "wine-test: making the Wine prefix $prefix (once per build tree)" >&2
    "$wine" wineboot --init > /dev/null 2>&1 || true
    # wineboot returns before the prefix is written out; the server's exit says it is.
    "$(dirname "$wine")/wineserver" -w || true
  fi
) 9> "$prefix.lock"

socat_pid=""
stop() {
  if [ -n "$socat_pid" ]; then kill "$socat_pid" 2> /dev/null || true; wait "$socat_pid" 2> /dev/null || true; fi
}
trap stop EXIT

if [ $com_pair -eq 1 ]; then
  port="$prefix/dosdevices/com5"
  peer="$prefix/dosdevices/com6"
  rm -f "$port" "$peer"
  # ignoreeof: each end may be opened and closed again and again by the test.
  socat pty,raw,echo=0,ignoreeof,link="$port" pty,raw,echo=0,ignoreeof,link="$peer" &
  socat_pid=$!
  for _ in $(seq 1 200); do
    [ -L "$port" ] && [ -L "$peer" ] && break
    sleep 0.05
  done
  if [ ! -L "$port" ] || [ ! -L "$peer" ]; then
    echo "wine-test: socat did not make the COM port pair" >&2
    exit 1
  fi
  export FD_TEST_PORT=COM5 FD_TEST_PEER=COM6
  # Wine hands the environment on to the Windows program.
fi

"$wine" "$program" "$@"
