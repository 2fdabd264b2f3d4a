# Sourced by the end-to-end scripts: a private home for the editor (settings,
# data, cache, runtime and temporary folders in a fresh folder removed at
# exit) and an X server of our own on the first free display number.
# A script may set `xvfb_screen` (WIDTHxHEIGHTxDEPTH) before sourcing this.
# Sets `work`, `plexa_pid` (for the script to fill) and DISPLAY; `fail`
# prints its reason and ends the script; the helpers below drive the editor.

export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup-debian.sh installs it)"
done

work=$(mktemp -d)
xvfb_pid=""
plexa_pid=""
cleanup() {
    [ -n "$plexa_pid" ] && kill "$plexa_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    [ "$i" -gt 100 ] && fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

# Prints "count class text" of the saved project $1: the item count, the
# last item's class and its text lines joined by "|".
last_item_text() {
    QT_QPA_PLATFORM=offscreen "$plexa" --info "$1" 2>/dev/null | /usr/bin/python3 -c '
import json, sys
items = json.load(sys.stdin)["items"]
last = items[-1] if items else {}
print(len(items), last.get("class", "-"), "|".join(last.get("lines", [])) or "-")'
}

# Saves with Ctrl+S and waits until the script's `describe` of the saved
# file gives something else than $1 ($2 names the step for the failure).
save_and_wait() {
    xdotool key --clearmodifiers ctrl+s
    i=0
    while [ "$(describe)" = "$1" ]; do
        i=$((i + 1))
        [ "$i" -gt 50 ] && fail "the save did not change the file ($2)"
        sleep 0.1
    done
}

# Starts the editor on the project $1 (titled "$2 - プレクサ"), waits for its
# window and focuses it; sets `win` and the window's X, Y, WIDTH, HEIGHT.
open_in_editor() {
    QT_QPA_PLATFORM=xcb "$plexa" "$1" >"$work/run.log" 2>&1 &
    plexa_pid=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$2 - プレクサ\$" | head -n 1) || true
    [ -n "$win" ] || fail "no window titled '$2 - プレクサ'; output: $(cat "$work/run.log")"
    xdotool windowfocus --sync "$win"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
}

# Chooses a tool of the 挿入 menu by the number of Down keys that reach it
# ($1: 2 テキスト, 3 四角形, after the two selection tools) and clicks the
# window point ($2, $3) with it.
place_with_tool() {
    xdotool key --clearmodifiers alt+i
    sleep 0.4
    downs=""
    for _ in $(seq "$1"); do downs="$downs Down"; done
    xdotool key $downs Return
    sleep 0.3
    xdotool mousemove "$2" "$3" click 1
    sleep 0.3
}
