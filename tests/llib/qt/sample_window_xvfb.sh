#!/bin/sh
# Runs under xvfb-run: takes a screenshot of the sample window for review, closes one
# window with Escape and one with the close box (the first close refused), as the
# window manager's close button does (WM_DELETE_WINDOW).
set -eu
program=$1
out=$2
log=$out/sample_window.log

. "$(dirname "$0")/xvfb_session.sh"

# Sends the window manager's close request (WM_DELETE_WINDOW) once.
send_close() {
  python3 - "$win" <<'PY' || { echo "close request failed"; cat "$log"; exit 1; }
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
window = int(sys.argv[1], 16)
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = window
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
x.XSync(d, 0)
PY
}

start_program
wait_for '^ready'
sleep 0.5
import -window root "$out/sample_window.png"
win=$(sed -n 's/^ready //p' "$log")
[ "$(xdotool getwindowname "$win")" = "取引先の確認" ] || { echo "caption: $(xdotool getwindowname "$win")"; exit 1; }
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
# Only the press: it closes the window, so a release sent after it would name a window
# that is gone.
xdotool keydown --window "$win" Escape
wait_for '^closed'
wait "$pid"
grep -q '^CmCancel allowed' "$log"

# Emptied here, so the wait below cannot see the last run's lines.
: >"$log"
"$program" --refuse-first >"$log" 2>&1 &
pid=$!
wait_for '^ready'
win=$(sed -n 's/^ready //p' "$log")
# The window is announced before the server may have made it: wait until it can be named.
for _ in $(seq 50); do xdotool getwindowname "$win" >/dev/null 2>&1 && break; sleep 0.1; done
send_close # refused
wait_for '^CmCancel refused'
send_close
wait_for '^closed'
wait "$pid"
grep -q '^CmCancel refused' "$log"
grep -q '^CmCancel allowed' "$log"
echo "sample window: screenshot $out/sample_window.png, Escape and close box closed it"
