#!/usr/bin/env bash
# Runs the window-system screen test on a virtual X server of 1280x900 under the openbox window
# manager: once at scale factor 1, once at 2. Xvfb picks a free display number itself; both
# servers are stopped however the test ends, and every wait is bounded. Without Xvfb or openbox
# (scripts/setup installs them) the test says so and is skipped (exit 77), never passed.
#   window_system_run.sh TEST_BINARY
set -u
test_binary=$1
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup installs xvfb, openbox and x11-utils)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAILED: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "FAILED: openbox did not start"; cat "$work/openbox.log"; exit 1; }

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work"
status=0
echo "== At scale factor 1 on $DISPLAY"
timeout 120 "$test_binary" || status=1
echo "== At scale factor 2"
QT_SCALE_FACTOR=2 timeout 120 "$test_binary" eachScreenFitsTheScreen || status=1
exit $status
