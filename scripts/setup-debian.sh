#!/bin/sh
# Installs the Debian 12 packages needed to build, run and test the editor.
# Does nothing when everything is already present, so every entry point may call it.
set -eu

PACKAGES="
cmake
ninja-build
g++
pkg-config
qt6-base-dev
qt6-base-dev-tools
qt6-image-formats-plugins
libgl-dev
zlib1g-dev
fonts-noto-cjk
fonts-dejavu-core
libgtest-dev
libgmock-dev
libbenchmark-dev
chromium
librsvg2-bin
util-linux
mount
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# Node.js runs the syntax check of the generated page scripts; any installed node will do.
if ! command -v node >/dev/null 2>&1; then
    missing="$missing nodejs"
fi

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
