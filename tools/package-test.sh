#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack, installed, the
# installed programs started, removed again.
#
#     package-test.sh BUILD_DIR VERSION
#
# As root, with no flightdesk package installed already, it installs on this
# machine (apt, which waits for the package lock and checks the dependencies)
# and removes the package at the end however the test ends. Otherwise it leaves
# the machine alone: it unpacks the package into a scratch root and checks that
# the system has what the package depends on. FD_PACKAGE_TEST_SCRATCH=1 asks
# for that also as root.
set -euo pipefail
build=$1 version=$2


work=$(mktemp -d -t flightdesk-package.XXXXXX)
installed=0
cleanup() {
  if [ $installed -eq 1 ]; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=300 flightdesk > "$work/remove.log" 2>&1 ||
      { echo "package-test: could not remove flightdesk:"; cat "$work/remove.log"; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package-test: $*" >&2; exit 1; }

cd "$build"
cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/out/flightdesk_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/out")"
echo "built $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6serialport6 libstdc++6 qt6-qpa-plugins; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

if [ "$(id -u)" -eq 0 ] && [ "${FD_PACKAGE_TEST_SCRATCH:-0}" != 1 ] && ! dpkg-query -W -f='${Status}' flightdesk 2> /dev/null | grep -q 'install ok installed'; then
  installed=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 \
    "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install failed"; }
  root=""
  echo "installed on this machine"
else
  dpkg-deb -x "$deb" "$work/root"
  root=$work/root
  # What apt would refuse to install over: a dependency the system lacks.
  missing=$(dpkg-checkbuilddeps -d "$depends" /dev/null 2>&1 || true)
  [ -z "$missing" ] || fail "the system lacks what the package depends on: $missing"
  echo "unpacked into a scratch root (not root, FD_PACKAGE_TEST_SCRATCH=1, or flightdesk already installed)"
fi

# Started from where the package put them, without a display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
for program in flightdesk fwloader novalk-sim; do
  out=$(run "$root/usr/bin/$program" --version) || fail "$program --version failed"
  [[ $out == "$program $version "* ]] || fail "$program --version said: $out"
  echo "$root/usr/bin/$program --version: ${out%%$'\n'*}"
done

# What the desktop and man find.
for program in flightdesk fwloader; do
  for file in "applications/$program.desktop" "icons/hicolor/scalable/apps/$program.svg" \
    "icons/hicolor/48x48/apps/$program.png" "icons/hicolor/256x256/apps/$program.png"; do
    [ -s "$root/usr/share/$file" ] || fail "missing /usr/share/$file"
  done
  desktop-file-validate "$root/usr/share/applications/$program.desktop" || fail "$program.desktop is not valid"
done
for program in flightdesk fwloader novalk-sim; do
  page=$root/usr/share/man/man1/$program.1
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "$program.1 does not render"
  [ -z "$warnings" ] || fail "$program.1: $warnings"
done
cmp -s "$root/usr/share/doc/flightdesk/LICENSE" /usr/share/common-licenses/GPL-3 || fail "the licence is not the GPL 3 text"

if [ $installed -eq 1 ]; then
  apt-get remove -y -qq -o DPkg::Lock::Timeout=300 flightdesk > "$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "apt-get remove failed"; }
  installed=0
  [ ! -e /usr/bin/flightdesk ] || fail "/usr/bin/flightdesk is still there after the removal"
  echo "removed again"
fi
echo "package test passed"
