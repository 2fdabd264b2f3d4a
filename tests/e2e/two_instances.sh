#!/bin/sh
# Items between two running editors under a real X server.
#  1. Instance 1 shows a drawing of every item kind; select all and copy.
#     Instance 2 starts on the same drawing, deletes everything and pastes:
#     its saved items equal the copied ones, all of them selected.
#  2. Without a clipboard manager: the copying instance quits; X11 drops the
#     clipboard with its owner, so instance 2 has nothing to paste and its
#     drawing stays as it is.
#  3. With a clipboard manager (xfce4-clipman): copy, quit; the editor hands
#     every format to the manager at exit, so instance 2 still pastes the
#     same items, and the picture file the clipboard names is still there.
# Usage: two_instances.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"
for tool in xclip xfce4-clipman dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup-debian.sh installs it)"
done

source="$work/source.PlexaProject"
target="$work/target.PlexaProject"
cp "$data/projects/mixed300.PlexaProject" "$source"
cp "$data/projects/mixed300.PlexaProject" "$target"

first_pid=""
second_pid=""
manager_pid=""
# Ends the clipboard manager and, with it, its private session bus: the bus
# and the manager are the children of dbus-run-session.
stop_manager() {
    [ -n "$manager_pid" ] || return 0
    for pid in $(ps -o pid= --ppid "$manager_pid"); do
        kill "$pid" 2>/dev/null || true
    done
    wait "$manager_pid" 2>/dev/null || true
    manager_pid=""
}
two_cleanup() {
    [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null || true
    [ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null || true
    stop_manager
    cleanup
}
trap two_cleanup EXIT INT TERM

# Prints the items of a saved drawing as `plexa --info` gives them (every
# field of every item, in z-order) as one line, or with "selection" as $2
# the selection.
items_of() {
    QT_QPA_PLATFORM=offscreen "$plexa" --info "$1" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
info = json.load(sys.stdin)
print(json.dumps(info[sys.argv[1]], sort_keys=True))' "${2:-items}"
}
# Compares the item lists in the files $1 (copied) and $2 (pasted). A paste
# may move the copied block as a whole (back inside the canvas), so the
# pasted items must be the copied ones moved by one common offset: every
# field equal, positions (x, y, anchorX, anchorY, line and polygon points)
# moved by the offset the first item shows. Prints the offset or the first
# difference; fails on a difference.
same_items_moved() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import json, sys
copied, pasted = (json.load(open(name)) for name in sys.argv[1:3])

def origin(item):
    if "x" in item:
        return item["x"], item["y"]
    if "anchorX" in item:
        return item["anchorX"], item["anchorY"]
    return tuple(item["points"][0])

def moved(item, dx, dy):
    item = dict(item)
    for key, delta in (("x", dx), ("y", dy), ("anchorX", dx), ("anchorY", dy)):
        if key in item:
            item[key] = round(item[key] - delta, 3)
    if isinstance(item.get("points"), list):
        item["points"] = [[round(x - dx, 3), round(y - dy, 3)] for x, y in item["points"]]
    return item

def rounded(item):
    return moved(item, 0, 0)

if len(copied) != len(pasted) or not copied:
    sys.exit("%d items pasted of %d copied" % (len(pasted), len(copied)))
(x0, y0), (x1, y1) = origin(copied[0]), origin(pasted[0])
dx, dy = x1 - x0, y1 - y0
for i, (a, b) in enumerate(zip(copied, pasted)):
    if rounded(a) != moved(b, dx, dy):
        sys.exit("item %d: %s instead of %s" % (i, json.dumps(b)[:300], json.dumps(a)[:300]))
print("moved by (%.3f, %.3f)" % (dx, dy))
PY
}
# Prints the item count of the target drawing (the `describe` that
# save_and_wait compares).
describe() {
    items_of "$target" | /usr/bin/python3 -c 'import json, sys; print(len(json.load(sys.stdin)))'
}

# Starts the editor on $1 (titled "$2 - プレクサ"); sets `win` and `plexa_pid`.
start_editor() {
    open_in_editor "$1" "$2"
    cp "$work/run.log" "$work/run-$2.log" 2>/dev/null || true
}

# Focuses the window $1 and sends the keys that follow.
keys_to() {
    xdotool windowfocus --sync "$1"
    sleep 0.2
    shift
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}

# Quits the editor of window $1 and process $2 through File > Exit and
# waits for it to end well.
quit_editor() {
    keys_to "$1" alt+f
    xdotool key --clearmodifiers x
    i=0
    while kill -0 "$2" 2>/dev/null; do
        i=$((i + 1))
        [ "$i" -gt 150 ] && fail "the editor did not quit"
        sleep 0.1
    done
    wait "$2" || fail "the editor exited with status $?"
}

# Empties the target drawing in instance 2 and saves it.
empty_target() {
    before=$(describe)
    keys_to "$win2" ctrl+a Delete
    save_and_wait "$before" "emptying the target"
    [ "$(describe)" = "0" ] || fail "the target drawing is not empty: $(describe) items"
}

# Pastes in instance 2, saves, and checks that all the pasted items are
# selected; the items themselves are in $work/pasted.json.
paste() {
    keys_to "$win2" ctrl+v
    save_and_wait "0" "$1"
    items_of "$target" >"$work/pasted.json"
    count=$(describe)
    expected=$(/usr/bin/python3 -c "import json; print(json.dumps(list(range($count))))")
    [ "$(items_of "$target" selection)" = "$expected" ] || fail "the pasted items are not selected ($1)"
}

# 1. Both instances running.
start_editor "$source" source
first_pid=$plexa_pid
win1=$win
keys_to "$win1" ctrl+a ctrl+c
start_editor "$target" target
second_pid=$plexa_pid
win2=$win
empty_target
paste "both running"
items_of "$source" >"$work/copied.json"
offset=$(same_items_moved "$work/copied.json" "$work/pasted.json" 2>&1) \
    || fail "the pasted items differ from the copied ones: $offset"
cp "$work/pasted.json" "$work/first-paste.json"
echo "copied and pasted $(describe) items between running instances, $offset"

# 2. The copying instance quits with no clipboard manager running.
empty_target
keys_to "$win1" ctrl+a ctrl+c
xclip -selection clipboard -o -t TARGETS >"$work/targets1.txt" 2>/dev/null || true
grep -qx 'application/x-plexa-cdata' "$work/targets1.txt" || fail "instance 1 offers no items: $(cat "$work/targets1.txt")"
quit_editor "$win1" "$first_pid"
first_pid=""
! xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1 || fail "the clipboard outlived its owner without a manager"
# Nothing comes in, so the undo that follows takes back the emptying and
# brings back the items of the first paste; had the paste worked, the undo would take
# back the paste and the save would change nothing.
keys_to "$win2" ctrl+v ctrl+z
save_and_wait "0" "undoing after the paste without an owner"
items_of "$target" >"$work/undone.json"
cmp -s "$work/first-paste.json" "$work/undone.json" || fail "a paste after the owner quit changed the drawing"
echo "without a clipboard manager the clipboard ends with its owner"

# 3. The same with a clipboard manager.
empty_target
NO_AT_BRIDGE=1 dbus-run-session -- xfce4-clipman >"$work/clipman.log" 2>&1 &
manager_pid=$!
i=0
until /usr/bin/python3 -c '
from Xlib import display
d = display.Display()
raise SystemExit(0 if d.get_selection_owner(d.intern_atom("CLIPBOARD_MANAGER")) else 1)' 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -gt 100 ] && fail "the clipboard manager did not start: $(cat "$work/clipman.log")"
    sleep 0.1
done
start_editor "$source" source
first_pid=$plexa_pid
win1=$win
keys_to "$win1" ctrl+a ctrl+c
quit_editor "$win1" "$first_pid"
first_pid=""
# The manager takes the clipboard over once it has read every format, which
# may be a moment after the editor has gone.
i=0
until xclip -selection clipboard -o -t TARGETS >"$work/targets3.txt" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -gt 50 ] && fail "the clipboard manager kept nothing"
    sleep 0.1
done
grep -qx 'application/x-plexa-cdata' "$work/targets3.txt" || fail "the manager kept no items: $(cat "$work/targets3.txt")"
picture=$(xclip -selection clipboard -o -t text/uri-list | /usr/bin/python3 -c '
import sys, urllib.parse
print(urllib.parse.unquote(urllib.parse.urlparse(sys.stdin.read().split()[0]).path))')
[ "$(head -c 8 "$picture" | od -An -tx1 | tr -d " \n")" = "89504e470d0a1a0a" ] || fail "the named picture file is no PNG: $picture"
paste "after the owner quit"
cmp -s "$work/first-paste.json" "$work/pasted.json" \
    || fail "the items pasted from the manager differ: $(same_items_moved "$work/first-paste.json" "$work/pasted.json" 2>&1)"
echo "with a clipboard manager the copy outlives its owner"

echo "PASS"
