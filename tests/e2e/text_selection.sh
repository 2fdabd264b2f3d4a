#!/bin/sh
# Text selection and the text clipboard in the editor under a real X server:
# a text box is placed and typed into, a double click selects a word, Ctrl+C
# puts it on the X clipboard as plain text (read back with xclip) beside the
# private text record, Ctrl+V pastes it at the line end, and a drag moves a
# selected word within the box. Each state is read back from the saved file
# with `plexa --info`.
# Usage: text_selection.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"
command -v xclip >/dev/null 2>&1 || fail "xclip is not installed (scripts/setup-debian.sh installs it)"

plan="$work/plan.PlexaProject"
cp "$data/projects/v1_solid.PlexaProject" "$plan"

describe() { last_item_text "$plan"; }

set -- $(describe)
count0=$1
before=$(describe)

open_in_editor "$plan" plan
cx=$((X + WIDTH * 6 / 10))
cy=$((Y + HEIGHT * 6 / 10))

# 1. Insert > テキスト, a click places a text box, the typing fills it.
place_with_tool 2 "$cx" "$cy"
xdotool type --delay 60 "Hello world"
sleep 0.3
save_and_wait "$before" "typing"
typed=$(describe)
[ "$typed" = "$((count0 + 1)) CCTextItem Hello world" ] || fail "the typed text box is not saved: $typed"

# 2. A double click on "world" (the text starts at the click point, its
#    baseline there too) selects the word; Ctrl+C copies it as text.
xdotool mousemove $((cx + 85)) $((cy - 7)) click --repeat 2 --delay 80 1
sleep 0.4
xdotool key --clearmodifiers ctrl+c
sleep 0.4
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "world" ] || fail "the clipboard should hold the selected word: '$copied'"
xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q '^application/x-plexa-ctext$' \
    || fail "the private text record is not offered: $(xclip -o -selection clipboard -t TARGETS 2>&1)"

# 3. End, then Ctrl+V pastes the word at the line end.
xdotool key --clearmodifiers End
sleep 0.2
xdotool key --clearmodifiers ctrl+v
sleep 0.3
save_and_wait "$typed" "pasting"
pasted=$(describe)
[ "$pasted" = "$((count0 + 1)) CCTextItem Hello worldworld" ] || fail "the paste did not go into the text: $pasted"

# 4. A double click now selects "worldworld" (one word); pressed again and
#    dragged to the text start, the system's drag loop moves it there.
xdotool mousemove $((cx + 85)) $((cy - 7)) click --repeat 2 --delay 80 1
sleep 1   # the next press must not count as a double click
xdotool mousemove $((cx + 85)) $((cy - 7)) mousedown 1
sleep 0.2
for step in 70 50 30 10 2; do
    xdotool mousemove $((cx + step)) $((cy - 7))
    sleep 0.1
done
xdotool mouseup 1
sleep 0.4
save_and_wait "$pasted" "dragging"
dragged=$(describe)
[ "$dragged" = "$((count0 + 1)) CCTextItem worldworldHello " ] || fail "the dragged word did not move to the start: $dragged"
echo "PASS"
