#!/bin/sh
# The editor on a screen scaled ×2 (QT_SCALE_FACTOR=2) under a real X server:
# what the canvas shows of the mixed fixture is the ×2 PNG export
# (`plexa --export --scale 2`, written as an uncompressed BMP to read), pixel for pixel within the canvas tests'
# tolerance, not a magnified 100 % picture; and 挿入 > 画像ファイル... takes a
# PNG through the file dialog into the drawing, which `plexa --info` reads
# back after Ctrl+S.
# Usage: screen_scale.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
xvfb_screen=2560x1600x24
. "$(dirname "$0")/x_session.sh"
/usr/bin/python3 -c "import Xlib" 2>/dev/null || fail "python3-xlib is not installed (scripts/setup-debian.sh installs it)"

drawing="$work/scaled.PlexaProject"
cp "$data/projects/mixed300.PlexaProject" "$drawing"
QT_QPA_PLATFORM=offscreen "$plexa" --export "$work/export2.bmp" --scale 2 "$drawing" \
    || fail "the ×2 export failed"

# Prints "count class width" of the saved drawing's last item.
describe() {
    QT_QPA_PLATFORM=offscreen "$plexa" --info "$drawing" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
items = json.load(sys.stdin)["items"]
last = items[-1] if items else {}
print(len(items), last.get("class", "-"), last.get("width", 0))'
}
before=$(describe)

export QT_SCALE_FACTOR=2
open_in_editor "$drawing" scaled
# The pointer off the window: no canvas frame over the comparison.
xdotool mousemove 2555 1595
sleep 1

# 1. The canvas as shown against the ×2 export. Canvas pixel (0, 0) lies
#    somewhere in the window: a run of export pixels of a rare colour finds
#    candidates, a sample of the export confirms one; then the top-left
#    280 × 280 canvas pixels (560 × 560 screen pixels, inside the canvas
#    window at any usual layout) are compared.
/usr/bin/python3 - "$win" "$work/export2.bmp" <<'PY' || fail "the canvas at ×2 does not show the ×2 export"
import re, struct, sys, random
from Xlib import X, display

def read_bmp(path):
    raw = open(path, "rb").read()
    assert raw[:2] == b"BM"
    offset, = struct.unpack("<I", raw[10:14])
    width, height = struct.unpack("<ii", raw[18:26])
    bits, = struct.unpack("<H", raw[28:30])
    assert bits in (24, 32), bits
    channels = bits // 8
    stride = (width * channels + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        rows.append(raw[offset + source * stride:offset + (source + 1) * stride])
    return width, abs(height), channels, rows

ew, eh, ch, rows = read_bmp(sys.argv[2])
def exported(x, y):
    r = rows[y]; i = x * ch
    return r[i + 2], r[i + 1], r[i]   # BGR

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
g = window.get_geometry()
shot = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
stride = g.width * 4
def shown(x, y):
    i = y * stride + x * 4
    return shot[i + 2], shot[i + 1], shot[i]   # BGRX

area = 560
assert ew >= area and eh >= area, (ew, eh)
# The rarest colour that fills a run of 6 export pixels in the compared area.
counts = {}
for y in range(0, area, 2):
    for x in range(0, area - 6, 3):
        c = exported(x, y)
        if all(exported(x + k, y) == c for k in range(6)):
            counts.setdefault(c, []).append((x, y))
random.seed(7)
samples = [(random.randrange(area), random.randrange(area)) for _ in range(1500)]
def close(p, q, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))
def find_origin(colour, ax, ay):
    run = b"".join(re.escape(bytes([colour[2], colour[1], colour[0]])) + b"." for _ in range(6))
    for m in re.finditer(run, shot, re.S):
        if m.start() % 4:
            continue
        sy, sx = divmod(m.start() // 4, g.width)
        ox, oy = sx - ax, sy - ay
        if ox < 0 or oy < 0 or ox + area > g.width or oy + area > g.height:
            continue
        good = sum(1 for x, y in samples if close(shown(ox + x, oy + y), exported(x, y)))
        if good >= 0.95 * len(samples):
            return ox, oy
    return None
# Solid fills (many runs) of rare colours first: few candidates each.
anchors = sorted((kv for kv in counts.items() if len(kv[1]) >= 10), key=lambda kv: len(kv[1]))
origin = None
for colour, places in anchors[:15]:
    origin = find_origin(colour, *places[0])
    if origin:
        break
if origin is None:
    print("the drawing was not found in the window")
    sys.exit(1)
ox, oy = origin
same = sum(1 for y in range(area) for x in range(area) if close(shown(ox + x, oy + y), exported(x, y)))
share = same / (area * area)
print("canvas origin at window pixel (%d, %d); matching share %.4f" % (ox, oy, share))
sys.exit(0 if share >= 0.995 else 1)
PY

# 2. 挿入 > 画像ファイル... (the menu's last entry) with a PNG typed into the
#    file dialog, then Ctrl+S.
/usr/bin/python3 - "$work/blue.png" <<'PY'
import struct, sys, zlib
w, h = 48, 32
raw = b"".join(b"\x00" + bytes([30, 90, 220]) * w for _ in range(h))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+i
sleep 0.5
xdotool key Up Return
dialog=""
i=0
while [ -z "$dialog" ]; do
    i=$((i + 1))
    [ "$i" -gt 50 ] && fail "挿入 > 画像ファイル... opened no dialog"
    sleep 0.2
    dialog=$(xdotool search --onlyvisible --name "." 2>/dev/null | grep -v "^$win\$" | head -n 1) || true
done
sleep 0.8
xdotool type --delay 20 "$work/blue.png"
sleep 0.3
xdotool key Return
sleep 1
xdotool windowfocus --sync "$win"
save_and_wait "$before" "inserting the picture"
set -- $before
count0=$1
set -- $(describe)
[ "$1" -eq $((count0 + 1)) ] || fail "the picture was not inserted: $(describe) (before: $before)"
case "$2" in
    CCImageItem|CCBitmapItem) ;;
    *) fail "the inserted item is no picture: $(describe)" ;;
esac
[ "$3" = "48" ] || fail "the picture should keep its 48 pixels: $(describe)"
echo "PASS"
