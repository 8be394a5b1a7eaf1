#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY on an X server of its own: Xvfb, which picks a free display
# and names it once it accepts clients, and ends with the command. It never resets: a
# reset, when the last client leaves, would refuse the next test's connection meanwhile.
set -eu
folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -noreset -screen 0 2048x1536x24 -nolisten tcp 3>"$folder/display" 2>"$folder/server.log" &
server=$!
read -r display <"$folder/display" || { cat "$folder/server.log" >&2; exit 1; }
DISPLAY=:$display "$@"
