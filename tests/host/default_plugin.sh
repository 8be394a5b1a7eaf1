#!/bin/sh
# SPDX-License-Identifier: MIT
# Which HOLLOW TIDE a copied hollowtide-host loads without --plugin: the library beside it,
# else the one installed in VST_PATH, else the LV2 bundle in LV2_PATH, else the VST 3 bundle
# in VST3_PATH, else the CLAP file in CLAP_PATH, else none, with a message; never the library
# of the build folder it was compiled in. HOST (the program), EMULATOR, LIBRARY (the library
# built with it), LV2_BUNDLE, VST3_BUNDLE, CLAP_FILE, LV2_SCANS (1 where lilv scans folders)
# and PLUGIN_FOLDERS (which shows it the system's plug-in folders emptied) come from CTest.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hollowtide-lookup-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/vst" "$scratch/lv2" "$scratch/vst3" "$scratch/clap"
cp "$HOST" "$scratch/bin/hollowtide-host"
failed=0
expect() {  # STATUS FIRST_LINE_OF_OUTPUT_OR_ERROR
  got=$?
  line=$(head -n 1 "$scratch/out")
  if [ "$got" -ne "$1" ] || [ "$line" != "$2" ]; then
    echo "expected status $1 and \"$2\", got $got and \"$line\"" >&2
    failed=1
  fi
}
run() { VST_PATH="$scratch/vst" VST3_PATH="$scratch/vst3" LV2_PATH="$scratch/lv2" CLAP_PATH="$scratch/clap" HOME="$scratch" $PLUGIN_FOLDERS -- $EMULATOR "$scratch/bin/hollowtide-host" info >"$scratch/out" 2>&1; }

# Only where the folders cannot be emptied (no right to mount) does an installed copy show.
if $PLUGIN_FOLDERS -- sh -c '[ -e /usr/lib/vst/hollowtide.so ] || [ -e /usr/local/lib/vst/hollowtide.so ]'; then
  echo "HOLLOW TIDE is installed on this machine: the case without one is left out"
else
  run
  expect 1 "hollowtide-host: HOLLOW TIDE is neither beside this program nor installed ($scratch/vst; LV2: $scratch/lv2; VST 3: $scratch/vst3; CLAP: $scratch/clap); name a plug-in with --plugin"
  # The CLAP file alone.
  cp "$CLAP_FILE" "$scratch/clap/hollowtide.clap"
  run
  expect 0 "HOLLOW TIDE by Lorvane ($scratch/clap/hollowtide.clap)"
fi
# The VST 3 bundle, found by its one path for this processor, before the CLAP file.
cp -r "$VST3_BUNDLE" "$scratch/vst3/"
run
expect 0 "HOLLOW TIDE by Lorvane ($scratch/vst3/hollowtide.vst3)"
# The LV2 bundle alone, where lilv can scan its folders.
if [ "$LV2_SCANS" = 1 ]; then
  cp -r "$LV2_BUNDLE" "$scratch/lv2/"
  run
  expect 0 "HOLLOW TIDE by Lorvane (urn:lorvane:hollowtide)"
fi
cp "$LIBRARY" "$scratch/vst/hollowtide.so"
run
expect 0 "HOLLOW TIDE by Lorvane ($scratch/vst/hollowtide.so)"
cp "$LIBRARY" "$scratch/bin/$(basename "$LIBRARY")"
run
expect 0 "HOLLOW TIDE by Lorvane ($scratch/bin/$(basename "$LIBRARY"))"
exit "$failed"
