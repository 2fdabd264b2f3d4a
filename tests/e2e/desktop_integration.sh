#!/bin/sh
# Desktop integration as installed: the desktop entry validates, the project
# type is recognised by name in any letter case once the MIME database knows
# it, the metainfo validates, and the thumbnailer command writes a PNG of the
# requested size.
# Usage: desktop_integration.sh BUILD_DIR TEST_DATA_DIR
set -eu

build=$1
data=$2
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate update-mime-database xdg-mime mimetype appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup-debian.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed: $(cat "$work/install.log")"
share="$prefix/share"

desktop=$(ls "$share"/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net --pedantic "$share"/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 \
    || appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >>"$work/appstream.log" 2>&1 \
    || fail "metainfo does not validate: $(cat "$work/appstream.log")"

metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
grep -q 'SVG' "$metainfo" && grep -q 'PDF' "$metainfo" || fail "the metainfo does not list the SVG and PDF exports"
grep -q 'date="2024-01-01"' "$metainfo" && fail "the metainfo carries the placeholder release date"
grep -q '<screenshot ' "$metainfo" || fail "the metainfo carries no screenshot"
shot="$share/plexa/screenshots/canvas.png"
[ -s "$shot" ] || fail "the build made no screenshot: $shot"
shot_size=$(/usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; w,h=struct.unpack(">II",d[16:24]); print(w,h)' "$shot")
[ "$shot_size" = "1024 720" ] || fail "the screenshot is $shot_size, expected the window's 1024 720"
grep -q '^StartupWMClass=plexa$' "$desktop" || fail "the desktop entry lacks StartupWMClass=plexa"

update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
export XDG_DATA_DIRS="$share"
export XDG_DATA_HOME="$work/nothing"
unset XDG_CURRENT_DESKTOP
for name in a.PlexaProject a.plexaproject A.PLEXAPROJECT; do
    : >"$work/$name"
    type=$(xdg-mime query filetype "$work/$name")
    [ "$type" = "application/x-plexa-project" ] || fail "$name is '$type', not application/x-plexa-project"
done

exec_line=$(sed -n 's/^Exec=//p' "$share"/thumbnailers/*.thumbnailer)
[ "$exec_line" = "plexa --thumbnail %s %i %o" ] || fail "unexpected thumbnailer command: $exec_line"
for file in "$share"/icons/hicolor/scalable/apps/*.svg "$share"/icons/hicolor/scalable/mimetypes/*.svg; do
    [ -s "$file" ] || fail "icon missing: $file"
done

QT_QPA_PLATFORM=offscreen "$prefix/bin/plexa" --thumbnail 128 "$data/projects/v1_solid.PlexaProject" "$work/thumb.png" \
    || fail "the thumbnailer command failed"
size=$(/usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; w,h=struct.unpack(">II",d[16:24]); print(w,h)' "$work/thumb.png")
[ "$size" = "128 96" ] || fail "the thumbnail is $size, expected 128 96 (an 800 x 600 canvas)"
echo "PASS"
