#!/bin/sh
# SPDX-License-Identifier: MIT
# The LV2 editor in jalv.gtk3, on the X server of with_display.sh and a JACK dummy server
# of its own: jalv shows the editor; a drag of a custom point with xdotool changes that
# parameter by the drag's amount, as a preset that jalv saves then holds; and a preset
# that jalv loads moves the drawing. Every step waits for what it needs to see (a
# window, a picture, a file), never for a time.
# Arguments: the folder of the LV2 bundle, the editor probe (editor_probe.cpp).
set -eu
bundles=$(realpath "$1")
probe=$(realpath "$2")

work=$(mktemp -d)
server=hollowtide-editor-$$
jack=""
jalv=""
finish() {
  status=$?
  # A dialog of its own open, jalv may not end on SIGTERM.
  [ -z "$jalv" ] || { kill -KILL "$jalv" 2>/dev/null || true; wait "$jalv" 2>/dev/null || true; }
  [ -z "$jack" ] || { kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true; }
  if [ "$status" -ne 0 ]; then
    for log in jack.log jalv.log; do
      [ -f "$work/$log" ] && { echo "--- $log"; tail -n 20 "$work/$log"; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
fail() { echo "$*" >&2; exit 1; }

export JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1
jackd --no-realtime --name "$server" -d dummy -r 48000 -p 1024 >"$work/jack.log" 2>&1 &
jack=$!
jack_wait --wait >/dev/null 2>&1

# The editor at 640 by 380 (the default at a scale of 1), the custom curve shown.
cd "$work"
HOME=$work LV2_PATH=$bundles jalv.gtk3 --control shape=4 urn:lorvane:hollowtide >"$work/jalv.log" 2>&1 &
jalv=$!
editor=$(xdotool search --sync --onlyvisible --name '^HOLLOW TIDE editor$' | head -n 1)
main=$(xdotool search --sync --onlyvisible --name '^HOLLOW TIDE$' | head -n 1)
"$probe" drawn "$editor" "$work/before.pixels"

# Point 4 (from 1) stands at 40 of 0 to 100; a drag 40 pixels down takes a fifth off it.
set -- $("$probe" handle 640 380 1 3)
x=$1 y=$2
xdotool mousemove --window "$editor" "$x" "$y" mousedown 1 \
        mousemove --window "$editor" "$x" $((y + 20)) mousemove --window "$editor" "$x" $((y + 40)) mouseup 1
set -- $("$probe" handle 640 380 1 3 20)
"$probe" handle-at "$editor" "$1" "$2" "$work/dragged.pixels"

# Jalv's Presets menu (the second in its menu bar, F10 opens the first): its first item
# saves the values jalv holds, under the name typed into the dialog it opens.
menu() {
  xdotool windowfocus --sync "$main" key F10 key Right
  xdotool key "$@"
}
# The file chooser may still be completing the typed name when a Return comes, and then
# drops it: Return is pressed again while the dialog is there and no preset is saved. The
# wait ends when the preset is there, however long that takes; the pause between looks
# only leaves jalv the processor.
value_saved() {
  name=$1
  menu Down Return
  dialog=$(xdotool search --sync --onlyvisible --name '^Save Preset$' | head -n 1)
  xdotool windowfocus --sync "$dialog" type "$name"
  looks=0
  until saved=$(find "$work" -path "*$name.preset.lv2/manifest.ttl" | grep .); do
    if [ $((looks % 50)) -eq 0 ] && xdotool search --onlyvisible --name '^Save Preset$' >/dev/null; then
      xdotool key Return
    fi
    looks=$((looks + 1))
    sleep 0.01
  done
  sed -n '/lv2:symbol "point_4"/{n;s/.*pset:value \([-0-9.e]*\).*/\1/p}' "${saved%/manifest.ttl}/$name.ttl"
}
saved=$(value_saved dragged)
awk -v saved="$saved" 'BEGIN { exit !(saved > 19.999 && saved < 20.001) }' ||
  fail "jalv holds point_4 = '$saved' after the drag, not 20"

# The menu's last item, a factory preset, applied by jalv: the drawing follows.
menu Up Return
"$probe" changed "$editor" "$work/dragged.pixels"
echo "jalv showed the editor; the drag set point_4 to $saved; a preset from jalv moved the drawing"
