#!/bin/sh
# A label typed into a rectangle under a real X server: the "挿入" menu places
# a rectangle, a double-click in it shows a caret, xdotool types "承認待ち" and
# a Latin word, Escape ends the typing, the rectangle is dragged by its edge
# and resized by its bottom-right handle, Ctrl+S saves. `plexa --info` of the
# saved file must show the label in the moved and resized rectangle, and a
# screenshot of the canvas around it must match the PNG export of the file.
# Usage: labels.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"
/usr/bin/python3 -c "import Xlib" 2>/dev/null || fail "python3-xlib is not installed (scripts/setup-debian.sh installs it)"

plan="$work/labels.PlexaProject"
cp "$data/projects/v1_solid.PlexaProject" "$plan"

info() {
    QT_QPA_PLATFORM=offscreen "$plexa" --info "$plan" 2>/dev/null
}
# "count x y width height label" of the last item.
describe() {
    info | /usr/bin/python3 -c '
import json, sys
item = json.load(sys.stdin)["items"][-1]
print(int(item.get("x", 0)), int(item.get("y", 0)), int(item.get("width", 0)), int(item.get("height", 0)),
      item.get("label", {}).get("text", "-"))'
}

before=$(describe)
open_in_editor "$plan" labels
x1=$((X + WIDTH * 45 / 100))
y1=$((Y + HEIGHT * 45 / 100))
place_with_tool 3 "$x1" "$y1"
save_and_wait "$before" "placing the rectangle"
set -- $(describe)
# Window point of canvas (0, 0): the rectangle's corner was placed at (x1, y1),
# snapped to the grid.
ox=$((x1 - $1))
oy=$((y1 - $2))
w=$3
h=$4
placed=$(describe)

# Double-click inside, type, end the typing.
xdotool mousemove $((x1 + w / 2)) $((y1 + h / 2)) click --repeat 2 --delay 80 1
sleep 0.4
xdotool type --delay 80 "承認待ち review"
sleep 0.3
xdotool key Escape
sleep 0.2
save_and_wait "$placed" "typing the label"
typed=$(describe)
case "$typed" in
    *"承認待ち review") ;;
    *) fail "the typed label is not saved: $typed" ;;
esac

# Drag the rectangle by its top edge 64 pixels right and 48 down, then its
# bottom-right handle 40 pixels right and 24 down.
xdotool mousemove $((x1 + w / 3)) "$y1" mousedown 1
sleep 0.1
xdotool mousemove $((x1 + w / 3 + 30)) $((y1 + 20))
sleep 0.1
xdotool mousemove $((x1 + w / 3 + 64)) $((y1 + 48))
sleep 0.2
xdotool mouseup 1
sleep 0.3
bx=$((x1 + 64 + w))
by=$((y1 + 48 + h))
xdotool mousemove "$bx" "$by" mousedown 1
sleep 0.1
xdotool mousemove $((bx + 20)) $((by + 12))
sleep 0.1
xdotool mousemove $((bx + 40)) $((by + 24))
sleep 0.2
xdotool mouseup 1
sleep 0.3
save_and_wait "$typed" "moving and resizing"
set -- $(describe)
[ "$1 $2" = "$((x1 - ox + 64)) $((y1 - oy + 48))" ] || fail "the rectangle did not move: $(describe)"
[ "$3 $4" = "$((w + 40)) $((h + 24))" ] || fail "the rectangle was not resized: $(describe)"
info | /usr/bin/python3 -c '
import json, sys
item = json.load(sys.stdin)["items"][-1]
label = item["label"]
if label["text"] != "承認待ち review" or "".join(label["rows"]) != label["text"]:
    sys.exit("label is %s" % label)
' || fail "the label is not in the rectangle: $(info | tail -n 30)"

# Nothing selected: the canvas shows the drawing alone. Compare it with the
# PNG export around the rectangle.
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 60)) click 1
sleep 0.6
QT_QPA_PLATFORM=offscreen "$plexa" --export "$work/labels.png" "$plan" 2>"$work/export.log" ||
    fail "the PNG export failed: $(cat "$work/export.log")"
set -- $(describe)
/usr/bin/python3 - "$win" "$work/labels.png" $((X)) $((Y)) "$ox" "$oy" "$1" "$2" "$3" "$4" <<'PY' || fail "the canvas does not show what the PNG export shows"
import struct, sys, zlib
from Xlib import X, display

win, png, wx, wy, ox, oy, x, y, w, h = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])

def read_png(path):
    # 8-bit RGB or RGBA, non-interlaced, as the export writes it.
    data = open(path, "rb").read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width * bpp), width * bpp
    for r in range(height):
        f = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows

pw, ph, bpp, rows = read_png(png)
d = display.Display()
root = d.screen().root
# Inside the rectangle only: its outline may fall on other pixel rows on
# screen than in the picture; the label is what this compares. The canvas
# origin on screen is known to the grid's snap (the first corner went to the
# grid point nearest the click): the best of the offsets within it counts.
left, top, cw, chh = x + 4, y + 4, w - 8, h - 8
pad = 8
shot = root.get_image(left + ox - pad, top + oy - pad, cw + 2 * pad, chh + 2 * pad, X.ZPixmap, 0xFFFFFFFF).data
sw = cw + 2 * pad

def picture(i, j):
    row = rows[top + j]
    p = (left + i) * bpp
    pr, pg, pb = row[p], row[p + 1], row[p + 2]
    if bpp == 4 and row[p + 3] < 255:
        a = row[p + 3]
        pr, pg, pb = [(v * a + 255 * (255 - a)) // 255 for v in (pr, pg, pb)]
    return pr, pg, pb

expected = [[picture(i, j) for i in range(cw)] for j in range(chh)]
ink = sum(1 for line in expected for px in line if min(px) < 128)

def differing(dx, dy, step):
    count = 0
    for j in range(0, chh, step):
        for i in range(0, cw, step):
            s = 4 * ((j + pad + dy) * sw + i + pad + dx)
            pr, pg, pb = expected[j][i]
            if max(abs(shot[s + 2] - pr), abs(shot[s + 1] - pg), abs(shot[s] - pb)) > 64:
                count += 1
    return count

dx, dy = min(((dx, dy) for dy in range(-pad, pad + 1) for dx in range(-pad, pad + 1)),
             key=lambda o: differing(o[0], o[1], 3))
differ = differing(dx, dy, 1)
print("ink pixels %d, differing pixels %d of %d at offset (%d, %d)" % (ink, differ, cw * chh, dx, dy))
if ink < 40:
    sys.exit("the export shows no label")
# Glyph edges may round differently on screen; a label missing or out of
# place differs in about twice its ink.
sys.exit(0 if differ <= max(20, ink // 4) else 1)
PY
echo "PASS"
