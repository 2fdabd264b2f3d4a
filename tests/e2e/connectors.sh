#!/bin/sh
# Connectors under a real X server: two rectangles placed with the "挿入"
# menu, the last tool of that menu (カギ線コネクタ) dragged from the first
# rectangle's right side to the second one's left side, the second rectangle
# dragged away, Ctrl+S. `plexa --info` of the saved file must show the
# connector's ends glued to those points, lying on them, and a route of
# horizontal and vertical segments only.
# Usage: connectors.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"

plan="$work/flow.PlexaProject"
cp "$data/projects/v1_solid.PlexaProject" "$plan"

info() {
    QT_QPA_PLATFORM=offscreen "$plexa" --info "$plan" 2>/dev/null
}
# "items glued-ends x y": the item count, the number of glued ends and the
# frame corner of the second rectangle (item 3), "- -" before it exists.
describe() {
    info | /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
items = d["items"]
corner = "%d %d" % (items[3]["x"], items[3]["y"]) if len(items) > 3 else "- -"
print(len(items), len(d.get("glue", [])), corner)'
}
# "x y" of item $1's frame corner.
corner() {
    info | /usr/bin/python3 -c '
import json, sys
item = json.load(sys.stdin)["items"][int(sys.argv[1])]
print(int(item["x"]), int(item["y"]))' "$1"
}

before=$(describe)
open_in_editor "$plan" flow
# Canvas point (0, 0) lies near the canvas window's top left; the two items
# of the fixture stay above y = 160.
x1=$((X + WIDTH * 45 / 100))
y1=$((Y + HEIGHT * 45 / 100))
place_with_tool 3 "$x1" "$y1"
place_with_tool 3 $((x1 + 300)) $((y1 + 120))
save_and_wait "$before" "placing the rectangles"
placed=$(describe)
set -- $placed
[ "$1 $2" = "4 0" ] || fail "two rectangles should have been placed: $placed"

# Window point of a canvas point: the first rectangle's corner was placed by
# a click at (x1, y1), snapped to the 8-pixel grid.
set -- $(corner 2)
ox=$((x1 - $1))
oy=$((y1 - $2))
set -- $(corner 3)
bx=$1
by=$2

# The connector tool is the last tool of the 挿入 menu, just above
# 画像ファイル..., its last entry.
xdotool key --clearmodifiers alt+i
sleep 0.4
xdotool key Up Up Return
sleep 0.3
# From the first rectangle's right midpoint to the second one's left one.
xdotool mousemove $((x1 + 128 + 2)) $((y1 + 64 + 1)) mousedown 1
sleep 0.1
xdotool mousemove $((x1 + 200)) $((y1 + 100))
sleep 0.1
xdotool mousemove $((bx + ox - 2)) $((by + oy + 64 + 1))
sleep 0.2
xdotool mouseup 1
sleep 0.3
save_and_wait "$placed" "drawing the connector"
drawn=$(describe)
set -- $drawn
[ "$1 $2" = "5 2" ] || fail "the connector should be glued at both ends: $drawn"

# Drag the second rectangle by its top edge (a new rectangle is not filled)
# 96 pixels to the right and 120 down.
xdotool mousemove $((bx + ox + 30)) $((by + oy)) mousedown 1
sleep 0.1
xdotool mousemove $((bx + ox + 70)) $((by + oy + 60))
sleep 0.1
xdotool mousemove $((bx + ox + 126)) $((by + oy + 120))
sleep 0.2
xdotool mouseup 1
sleep 0.3
save_and_wait "$drawn" "moving the second rectangle"

info | /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
items, glue = d["items"], d["glue"]
def point(item, name):
    x, y, w, h = item["x"], item["y"], item["width"], item["height"]
    return {"right": (x + w, y + h / 2), "left": (x, y + h / 2)}[name]
ends = {}
for g in glue:
    line, item = items[g["line"]], items[g["item"]]
    if line["class"] != "CCConnectorItem":
        sys.exit("glued line is a %s" % line["class"])
    want = point(item, g["point"])
    if abs(g["x"] - want[0]) > 0.01 or abs(g["y"] - want[1]) > 0.01:
        sys.exit("the %s end lies at (%s, %s), not on %s %s" % (g["end"], g["x"], g["y"], g["point"], want))
    ends[g["end"]] = (g["item"], g["point"])
if ends != {"start": (2, "right"), "end": (3, "left")}:
    sys.exit("glue is %s" % ends)
points = items[4]["points"]
for a, b in zip(points, points[1:]):
    if a[0] != b[0] and a[1] != b[1]:
        sys.exit("a slanted segment from %s to %s" % (a, b))
' || fail "the connector does not join the rectangles: $(info | /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); print(d.get("glue"), d["items"][4].get("points"))')"
echo "PASS"
