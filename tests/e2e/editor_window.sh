#!/bin/sh
# The editor under a real X server: the window appears with the caption of an
# untitled drawing and of a file named on the command line; it closes through
# the exit command of the File menu and through the window manager's close
# request; the drawing shows from the first paint; closing writes the
# "Frame" section and removes the lock file.
# Usage: editor_window.sh PLEXA_BINARY TEST_DATA_DIR
set -eu

plexa=$1
data=$2
. "$(dirname "$0")/x_session.sh"
/usr/bin/python3 -c "import Xlib" 2>/dev/null || fail "python3-xlib is not installed (scripts/setup-debian.sh installs it)"

settings="$XDG_CONFIG_HOME/Vantoro/プレクサ.conf"
unsaved="$XDG_DATA_HOME/Vantoro/プレクサ/Unsaved"

# Waits for a window whose whole caption is $1 and prints its id.
wait_window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Waits up to 15 s for the editor to end and checks it ended well.
wait_exit() {
    i=0
    while kill -0 "$plexa_pid" 2>/dev/null; do
        i=$((i + 1))
        [ "$i" -gt 150 ] && fail "the editor did not close ($1)"
        sleep 0.1
    done
    wait "$plexa_pid" || fail "the editor exited with status $? ($1)"
    plexa_pid=""
}

# 1. Untitled, closed through File > Exit.
"$plexa" >"$work/run1.log" 2>&1 &
plexa_pid=$!
win=$(wait_window "無題 - プレクサ") || true
[ -n "$win" ] || fail "no window titled '無題 - プレクサ'; output: $(cat "$work/run1.log")"
ls "$unsaved"/*.lock >/dev/null 2>&1 || fail "the running editor holds no lock file"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key --clearmodifiers x
wait_exit "exit command"
grep -q '^Initialized=1$' "$settings" || fail "the Frame section was not written: $(cat "$settings")"
grep -q '^\[Frame\]$' "$settings" || fail "no [Frame] section"
! ls "$unsaved"/*.lock >/dev/null 2>&1 || fail "the lock file was left behind"

# 2. A project named on the command line, closed by the window manager's request.
cp "$data/projects/v1_solid.PlexaProject" "$work/plan.PlexaProject"
"$plexa" "$work/plan.PlexaProject" >"$work/run2.log" 2>&1 &
plexa_pid=$!
win=$(wait_window "plan - プレクサ") || true
[ -n "$win" ] || fail "no window titled 'plan - プレクサ'; output: $(cat "$work/run2.log")"
# The drawing is on screen from the first paint: the middle of the window is
# not the black of a canvas layer that was never drawn.
sleep 1
/usr/bin/python3 - "$win" <<'PY' || fail "the canvas shows black where the drawing should be"
import sys
from Xlib import X, display
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
g = window.get_geometry()
w, h = g.width // 3, g.height // 3
raw = window.get_image(g.width // 3, g.height // 3, w, h, X.ZPixmap, 0xFFFFFFFF).data
black = sum(1 for i in range(0, len(raw), 4) if raw[i] == 0 and raw[i + 1] == 0 and raw[i + 2] == 0)
share = black / (w * h)
print("black share of the window's middle: %.3f" % share)
sys.exit(0 if share < 0.5 else 1)
PY
# Docks group the window with its launcher by the desktop entry's
# StartupWMClass, which must be the window's class.
entry=$(ls "$(dirname "$plexa")"/packaging/*.desktop 2>/dev/null | head -n 1)
[ -n "$entry" ] || fail "no desktop entry beside the built editor"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
shown_class=$(/usr/bin/python3 -c '
import sys
from Xlib import display
w = display.Display().create_resource_object("window", int(sys.argv[1]))
print(w.get_wm_class()[1])' "$win")
[ "$shown_class" = "$wm_class" ] || fail "the window's class is '$shown_class', the desktop entry says '$wm_class'"
/usr/bin/python3 - "$win" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                     data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
d.flush()
PY
wait_exit "close request"
grep -q "plan.PlexaProject" "$settings" || fail "the opened project is not among the recent files"
echo "PASS"
