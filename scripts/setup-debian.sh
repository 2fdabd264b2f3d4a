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
qt6-svg-dev
poppler-utils
libxml2-utils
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
pngcheck
libqt6svg6
qt6-translations-l10n
qt6-wayland
fcitx5-frontend-qt6
xvfb
xdotool
python3-xlib
xclip
xfce4-clipman
dbus-daemon
desktop-file-utils
shared-mime-info
xdg-utils
libfile-mimeinfo-perl
appstream
util-linux
mount
"
# libqt6svg6: SVG icons. qt6-translations-l10n: Qt's own dialogs in Japanese.
# qt6-wayland and fcitx5-frontend-qt6: the Wayland platform and Japanese input
# with fcitx5 (the ibus front end comes with Qt's GUI library itself).
# xvfb, xdotool, python3-xlib: the end-to-end test of the editor's window.
# xclip, xfce4-clipman, dbus-daemon: the end-to-end tests of the clipboard:
# text selection read back with xclip, and two editors with and without a
# clipboard manager (xfce4-clipman, in a private session bus, takes over the
# clipboard of a program that exits).
# pngcheck: the test that exported PNG files, with their drawing chunk, are valid.
# desktop-file-utils, shared-mime-info, xdg-utils, libfile-mimeinfo-perl,
# appstream: the test of the installed desktop integration.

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
