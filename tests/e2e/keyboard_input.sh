#!/bin/sh
# Real keyboard input in the editor under a real X server: the "挿入" menu
# places a rectangle and then a text box, xdotool types ASCII text into it,
# Ctrl+Z takes the typing back and Ctrl+Y brings it again, and Ctrl+S saves
# to the file named on the command line after each step. Each state is read
# back from the saved file with `plexa --info`.
# Usage: keyboard_input.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"

plan="$work/plan.PlexaProject"
cp "$data/projects/v1_solid.PlexaProject" "$plan"

describe() { last_item_text "$plan"; }

set -- $(describe)
count0=$1
before=$(describe)

open_in_editor "$plan" plan
cx=$((X + WIDTH * 6 / 10))
cy=$((Y + HEIGHT * 6 / 10))

# 1. Insert > 四角形, a click places the rectangle; Insert > テキスト, a click
#    further down places an empty text box that takes the typing.
place_with_tool 3 "$cx" "$cy"
place_with_tool 2 "$cx" $((cy + 150))
xdotool type --delay 60 "Hello 42"
sleep 0.3
save_and_wait "$before" "typing"
typed=$(describe)
[ "$typed" = "$((count0 + 2)) CCTextItem Hello 42" ] || fail "the typed text box is not saved: $typed"

# 2. Ctrl+Z takes the typing back as one step: the empty text box is not
#    saved, the rectangle is the last item.
xdotool key --clearmodifiers ctrl+z
sleep 0.3
save_and_wait "$typed" "undoing"
undone=$(describe)
[ "$undone" = "$((count0 + 1)) CCRectItem -" ] || fail "undo should leave the rectangle last: $undone"

# 3. Ctrl+Y brings the text back.
xdotool key --clearmodifiers ctrl+y
sleep 0.3
save_and_wait "$undone" "redoing"
[ "$(describe)" = "$typed" ] || fail "redo did not bring the text back: $(describe)"
echo "PASS"
