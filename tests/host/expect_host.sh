#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs hollowtide-host once, in a fresh folder holding a short stereo song.wav, and checks
# how it ended. CTest starts this on the build machine, so that the host (under qemu-user
# for the ARM builds) is never started by a process forked under the emulator.
#   expect_host.sh STATUS ERROR OUTPUT SAME -- ARGUMENTS...
# STATUS: the exit status (128 + N for a signal). ERROR and OUTPUT: extended regular
# expressions that standard error and standard output must match whole (its lines joined
# by the character \036), "nothing" for none at all, or "-" for anything. SAME: "A:B" for two files in the folder that must hold the same audio
# afterwards, or "-". A command expected to fail must leave no file behind. HOST_RUN and AUDIO_TOOL name the programs, with their emulator.
set -u
status=$1 error=$2 output=$3 same=$4
shift 4
[ "$1" = "--" ] && shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hollowtide-case-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
# A crash that a case expects leaves no core file behind.
ulimit -c 0
$AUDIO_TOOL write song.wav 24000 2 || exit 1

$HOST_RUN "$@" >stdout 2>stderr
got=$?
failed=0
if [ "$got" -ne "$status" ]; then
  echo "exit status $got, expected $status" >&2
  failed=1
fi
matches() {
  case $2 in
    -) return 0 ;;
    nothing) [ ! -s "$1" ] ;;
    *) printf '%s\n' "$(tr '\n' '\036' <"$1" | sed 's/\x1e$//')" | grep -Eqx -- "$2" ;;
  esac
}
if ! matches stderr "$error"; then
  echo "standard error does not match: $error" >&2
  failed=1
fi
if ! matches stdout "$output"; then
  echo "standard output does not match: $output" >&2
  failed=1
fi
# A command that fails leaves nothing behind.
leftover=$(ls -A | grep -v -x -e song.wav -e stdout -e stderr)
if [ "$status" -ne 0 ] && [ -n "$leftover" ]; then
  echo "left behind: $leftover" >&2
  failed=1
fi
if [ "$same" != "-" ] && ! $AUDIO_TOOL same "${same%%:*}" "${same#*:}"; then
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "--- hollowtide-host $*" >&2
  echo "--- standard output:" >&2
  head -c 4000 stdout >&2
  echo "--- standard error:" >&2
  head -c 4000 stderr >&2
fi
exit "$failed"
