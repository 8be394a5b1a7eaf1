#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every example of the host's manual and the README, in order, in one fresh
# folder that holds a short stereo song.wav, a mono voice.wav, and HOLLOW TIDE installed
# in VST_PATH and, from LV2_BUNDLE, VST3_BUNDLE and CLAP_FILE, in ~/.lv2, ~/.vst3 and ~/.clap
# (HOME is that folder too). An example is an indented line
#     $ hollowtide-host ARGS
# (a shell command line: quotes, pipes and redirections work). The indented lines after
# it that begin with "hollowtide-host: " are what it must print on standard error, and no
# more; it must then fail, unless a following
#     $ echo $?
#     N
# gives its exit status. Any other example must succeed. CTest starts this on the build
# machine; HOST_RUN and AUDIO_TOOL name the programs (with their emulator), LIBRARY the
# plug-in library that was built with the host. Examples with an LV2 plug-in of Debian's
# (an http:// URI) run only where DEBIAN_PLUGINS is 1: those are built for the build machine;
# those that look a plug-in up by a quoted name, only where NAME_LOOKUPS is 1: the lookup
# asks each library in a forked process, which the emulator must not make.
#   readme_examples.sh FILE...
set -uf
documents=""
for document in "$@"; do documents="$documents $(cd "$(dirname "$document")" && pwd)/$(basename "$document")"; done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hollowtide-readme-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir bin vst
printf '#!/bin/sh\nexec %s "$@"\n' "$HOST_RUN" >bin/hollowtide-host
chmod +x bin/hollowtide-host
cp "$LIBRARY" vst/hollowtide.so
mkdir .lv2 && cp -r "$LV2_BUNDLE" .lv2/ || exit 1
mkdir .clap && cp "$CLAP_FILE" .clap/ || exit 1
mkdir .vst3 && cp -r "$VST3_BUNDLE" .vst3/ || exit 1
$AUDIO_TOOL write song.wav 48000 2 || exit 1
$AUDIO_TOOL write voice.wav 24000 1 || exit 1

# The documents' examples as records: the command, then its lines of standard error and
# its status ("" where none is shown), separated by \036.
examples=$(awk '
  function flush() { if (command != "") print command "\036" errors "\036" status; command = ""; errors = ""; status = "" }
  /^    \$ hollowtide-host / { flush(); command = substr($0, 7); expectStatus = 0; next }
  /^    \$ echo \$\?$/ { if (command != "") expectStatus = 1; next }
  /^    / && command != "" {
    line = substr($0, 5)
    if (expectStatus) { status = line; expectStatus = 0 }
    else if (line ~ /^hollowtide-host: /) errors = errors (errors == "" ? "" : "\\n") line
    next
  }
  { flush() }
  END { flush() }
' $documents)
if [ -z "$examples" ]; then
  echo "no examples in$documents" >&2
  exit 1
fi

failed=0
count=0
newline='
'
oldifs=$IFS
IFS=$newline
for example in $examples; do
  IFS=$oldifs
  command=${example%%$(printf '\036')*}
  rest=${example#*$(printf '\036')}
  errors=$(printf '%s' "${rest%%$(printf '\036')*}" | sed 's/\\n/\n/g')
  status=${rest#*$(printf '\036')}
  case "$command" in
    *"--plugin http://"*)
      if [ "${DEBIAN_PLUGINS:-0}" != 1 ]; then
        echo "skipped (Debian's plug-in is for the build machine): \$ $command"
        IFS=$newline
        continue
      fi ;;
  esac
  case "$command" in
    *'--plugin "'*)
      if [ "${NAME_LOOKUPS:-0}" != 1 ]; then
        echo "skipped (a lookup by name forks, and a process forked under qemu-user can hang): \$ $command"
        IFS=$newline
        continue
      fi ;;
  esac
  count=$((count + 1))
  VST_PATH="$scratch/vst" HOME="$scratch" PATH="$scratch/bin:$PATH" timeout 300 sh -c "$command" </dev/null >stdout 2>stderr
  got=$?
  problem=""
  if [ -n "$status" ]; then
    [ "$got" -eq "$status" ] || problem="exit status $got, the README shows $status"
  elif [ -n "$errors" ]; then
    [ "$got" -ne 0 ] || problem="it succeeded, the README shows an error"
  else
    [ "$got" -eq 0 ] || problem="exit status $got"
  fi
  if [ -z "$problem" ] && [ -n "$errors" ] && [ "$(cat stderr)" != "$errors" ]; then
    problem="standard error differs from the README's"
  fi
  if [ -n "$problem" ]; then
    failed=$((failed + 1))
    echo "FAILED: \$ $command: $problem" >&2
    [ -n "$errors" ] && printf -- '--- the README shows:\n%s\n' "$errors" >&2
    printf -- '--- standard error:\n%s\n' "$(head -c 2000 stderr)" >&2
  else
    echo "ok: \$ $command"
  fi
  IFS=$newline
done
IFS=$oldifs
echo "$count examples, $failed failed"
[ "$failed" -eq 0 ]
