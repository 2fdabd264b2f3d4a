#!/bin/sh
# Mouse editing in the editor under a real X server: the "挿入" menu arms the
# rectangle tool, a click on the canvas places a 128-pixel-wide rectangle, a
# drag moves it, Ctrl+S saves, and Ctrl+Z twice takes both gestures back.
# Each state is read back from the saved file with `plexa --info`.
# Usage: canvas_mouse.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"

plan="$work/plan.PlexaProject"
cp "$data/projects/v1_solid.PlexaProject" "$plan"

# Prints "count x y width" of the saved drawing: the item count and the last
# item's frame.
describe() {
    QT_QPA_PLATFORM=offscreen "$plexa" --info "$plan" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
items = json.load(sys.stdin)["items"]
last = items[-1] if items else {}
print(len(items), last.get("x", 0), last.get("y", 0), last.get("width", 0), last.get("class", "-"))'
}

set -- $(describe)
count0=$1
before=$(describe)

open_in_editor "$plan" plan
# A point well inside the canvas window, right of the property side.
cx=$((X + WIDTH * 6 / 10))
cy=$((Y + HEIGHT * 6 / 10))

# 1. Insert > 四角形 (the fourth entry after the two selection tools and
#    the text tool), then a click places the rectangle.
place_with_tool 3 "$cx" "$cy"
save_and_wait "$before" "placing"
placed=$(describe)
set -- $placed
[ "$1" -eq $((count0 + 1)) ] || fail "no item was placed: $placed"
[ "$5" = "CCRectItem" ] || fail "the placed item is no rectangle: $placed"
[ "$4" = "128" ] || fail "a click should place a 128-pixel-wide rectangle: $placed"
x1=$2

# 2. Drag it by its top edge (a new rectangle is not filled) 64 pixels to
#    the right: eight grid steps.
xdotool mousemove $((cx + 40)) "$cy" mousedown 1
sleep 0.1
xdotool mousemove $((cx + 70)) "$cy"
sleep 0.1
xdotool mousemove $((cx + 104)) "$cy"
sleep 0.1
xdotool mouseup 1
sleep 0.3
save_and_wait "$placed" "moving"
moved=$(describe)
set -- $moved
[ "$1" -eq $((count0 + 1)) ] || fail "the drag changed the item count: $moved"
[ "$2" = "$((x1 + 64))" ] || fail "the rectangle should have moved from x $x1 by 64: $moved"

# 3. Undo both gestures: the file is back to what it was.
xdotool key --clearmodifiers ctrl+z
sleep 0.2
xdotool key --clearmodifiers ctrl+z
sleep 0.2
save_and_wait "$moved" "undoing"
[ "$(describe)" = "$before" ] || fail "undo did not bring back the drawing: $(describe) instead of $before"
echo "PASS"
