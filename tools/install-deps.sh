#!/usr/bin/env bash
# Installs the Debian packages that the named kinds of work need:
#
#     install-deps.sh [build] [test] [package] [wine] [fuzz] [demo]
#
# Without arguments, all of them. Does nothing when they are all present; uses
# sudo when not root, and says what to install when there is no sudo.
set -euo pipefail

# Building the programs (`make build`, `make install`).
build=(
  cmake
  make
  g++
  pkg-config
  ccache
  qt6-base-dev
  qt6-serialport-dev
  # the icons' PNG sizes, rendered from their SVG
  librsvg2-bin
  # the plots window draws its curves with QCustomPlot (Qt 6 build)
  libqcustomplot-dev
  libqcustomplot2.1-qt6
)

# Building and running the suite, the benchmarks and the fuzz replays.
test=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # real peers for the tests: YMODEM receiver, pty relay, a display server
  lrzsz
  socat
  xvfb
  xauth
  # going through a window by hand under Xvfb, as a person would
  xdotool
  # fonts for the windows (a sans face metric-compatible with Arial)
  fonts-dejavu-core
  fonts-liberation
  # the package test checks the desktop entries and man pages
  desktop-file-utils
  groff-base
)

# `make package`: CPack's Debian generator and dpkg-shlibdeps.
package=(
  dpkg-dev
  file
)

# `make wincheck`: the Windows cross compiler, GoogleTest's sources to build
# with it, Wine to run the tests, socat for the COM port pair.
wine=(
  g++-mingw-w64-x86-64
  googletest
  wine64
  socat
)

# `make fuzz`: libFuzzer and the sanitizer runtimes.
fuzz=(
  clang
  libclang-rt-14-dev
)

# `make demo`: the fonts of the windows.
demo=(
  fonts-dejavu-core
  fonts-liberation
)

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(build test package wine fuzz demo)

wanted=()
for kind in "${kinds[@]}"; do
  case $kind in
    build | test | package | wine | fuzz | demo) ;;
    *)
      echo "install-deps.sh: unknown kind '$kind' (build, test, package, wine, fuzz or demo)" >&2
      exit 2
      ;;
  esac
  declare -n list=$kind
  wanted+=("${list[@]}")
  unset -n list
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed'; then
    [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "There is no sudo here; install them as root, for example:" >&2
    echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
