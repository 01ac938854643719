#!/usr/bin/env bash
# README command 1: install, build and start the application. Without a
# display it starts under Xvfb, waits for the main window, opens a built-in
# example, saves a screenshot and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR="${ZARVO_BUILD_DIR:-build}"
APP="$BUILD_DIR/src/app/zarvo-controller"
if [ -n "${DISPLAY:-}" ]; then
  exec "$APP"
fi

SHOT="${ZARVO_SCREENSHOT:-$PWD/$BUILD_DIR/zarvo-screenshot.png}"
LOG="${SHOT%.png}.log"
export APP SHOT LOG
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  "$APP" >"$LOG" 2>&1 &
  pid=$!
  if ! timeout 60 xdotool search --sync --onlyvisible --name "ZARVO Controller" >/dev/null; then
    echo "The main window did not appear." >&2
    kill $pid 2>/dev/null
    exit 1
  fi
  # The window paints once the map renderer has started (slow on a software
  # renderer); a renderer that cannot start is shown as a message instead.
  timeout 60 bash -c "until grep -qE \"first frame presented|no map renderer is available\" \"\$LOG\"; do sleep 0.5; done" || true
  # Open the first built-in example as a user would: project "Examples",
  # then the first revision, each picked from its drop-down list.
  wid=$(xdotool search --onlyvisible --name "ZARVO Controller" | head -1)
  for row in 14 46; do
    xdotool mousemove --window "$wid" 150 $row click 1
    sleep 0.5
    xdotool key Down Return
    sleep 0.5
  done
  timeout 30 bash -c "until grep -qE \"nodes incl. demand points [1-9]\" \"\$LOG\"; do sleep 0.5; done" || true
  sleep 2
  rm -f "$SHOT"
  scrot "$SHOT"
  kill $pid
  wait $pid 2>/dev/null || true
'
echo "Screenshot: $SHOT (program output: $LOG)"
