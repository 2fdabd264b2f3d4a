#!/usr/bin/python3
"""Start-up time of the empty editor up to its shown main window.

Runs the real binary under a private X server and takes the time from
starting the process to the moment the X server maps the window titled
"無題 - プレクサ" (waited for as an X event, not polled). One warm-up start
comes first: it measures the machine once ("PixelsRealTime2") and fills the
font caches, as on any start after the first.

Usage: bench/startup_time.py [build/plexa] [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

TITLE = "無題 - プレクサ"


def start_xvfb(work):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = os.read(read_fd, 16).decode().strip()
    os.close(read_fd)
    return xvfb, ":" + number


def window_title(d, window):
    net_wm_name = d.intern_atom("_NET_WM_NAME")
    utf8 = d.intern_atom("UTF8_STRING")
    try:
        prop = window.get_full_property(net_wm_name, utf8)
    except Exception:
        return None
    if prop is None:
        return None
    value = prop.value
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def one_start(plexa, env, d):
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    while d.pending_events():
        d.next_event()
    started = time.monotonic()
    process = subprocess.Popen([plexa], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            event = d.next_event()
            if event.type == X.MapNotify and window_title(d, event.window) == TITLE:
                return (time.monotonic() - started) * 1000.0
            if time.monotonic() - started > 20:
                raise RuntimeError("no window appeared")
    finally:
        process.terminate()
        process.wait()


def main():
    plexa = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/plexa")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    work = tempfile.mkdtemp()
    xvfb, display_name = start_xvfb(work)
    try:
        env = dict(os.environ, DISPLAY=display_name, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_RUNTIME_DIR=os.path.join(work, "run"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        d = display.Display(display_name)
        one_start(plexa, env, d)
        times = sorted(one_start(plexa, env, d) for _ in range(runs))
        print("startup to shown window: median %.0f ms (min %.0f, max %.0f, %d runs)"
              % (statistics.median(times), times[0], times[-1], runs))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
