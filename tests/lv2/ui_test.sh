#!/bin/sh
# The LV2 UI in a real host: jalv.gtk3 (written by others) shows the plug-in's editor on a
# virtual X display, with a JACK server of its own; the screen is kept as a picture.
# Usage: ui_test.sh XGRAB URI WORK_DIR
set -eu
xgrab=$1
uri=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
display=":$(( ($$ % 400) + 120 ))"
server="korvessa-lv2-ui-$$"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
JACK_DEFAULT_SERVER=$server jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids="$pids $!"
sleep 2
DISPLAY=$display JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1 jalv.gtk3 -s "$uri" \
  >"$work/jalv.log" 2>&1 </dev/null &
jalv=$!
pids="$jalv $pids"
if DISPLAY=$display "$xgrab" "$work/screen.png" 306 426 30; then
  kill -0 "$jalv" 2>/dev/null || { echo "jalv exited"; cat "$work/jalv.log"; exit 1; }
  echo "the editor is shown: $work/screen.png"
else
  echo "jalv showed no 306x426 editor"; cat "$work/jalv.log" "$work/jackd.log"; exit 1
fi
