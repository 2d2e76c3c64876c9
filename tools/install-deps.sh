#!/bin/sh
# Installs the Debian packages that the build, the tests and the program need,
# when any is missing.
set -e
PACKAGES="cmake make ninja-build g++ lld pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
  clang libclang-rt-14-dev libsqlite3-dev libshp-dev python3-dbfread python3-dbf python3-xlrd
  arj xvfb xauth x11-xkb-utils libx11-dev openbox qt6-translations-l10n libqt6sql6-odbc unixodbc libsqliteodbc
  fonts-liberation2"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "These Debian packages are missing:$missing" >&2
  echo "Install them as root:  sudo apt-get update && sudo apt-get install -y$missing" >&2
  exit 1
fi
echo "Installing:$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
