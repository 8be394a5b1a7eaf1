#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the plug-ins in Debian's own hosts on the build machine. Ardour 7 scans the VST 3
# bundle, a headless session inserts it on a track and renders a known input, a factory
# preset is chosen from Ardour's preset list, and the session is saved and reopened; each
# render must hold the bits that hollowtide-host renders for the same settings, and the
# reopened session the bits from before it was saved. Qtractor's
# scanner must list the CLAP plug-in with its ports and parameters. The hosts find the build
# tree's plug-ins alone, through their own search paths, and keep their caches and settings
# in a folder of this check's own. On arm64 and armhf, Debian 12's Ardour scans the ARM
# builds' VST 3 bundles under qemu-user, in roots of scripts/debian_roots.sh (made once per
# machine; skipped with a message where they cannot be).
set -eu
self=$(realpath "$0")
cd "$(dirname "$0")/.."
. scripts/debian_roots.sh

# In the namespace: the root NAME's ardour-vst3-scanner scans BUNDLE, copied into the root;
# what it printed goes to OUT/scan.log.
scan_in_root() {
  name=$1 bundle=$2 out=$3
  root_on_tmpfs "$name" "$out/root"
  cp -R "$bundle" "$out/root/check/"
  mkdir "$out/root/check/home"
  timeout 300 chroot "$out/root" env HOME=/check/home LD_LIBRARY_PATH=/usr/lib/ardour7 \
    /usr/lib/ardour7/ardour-vst3-scanner -f -v "/check/$(basename "$bundle")" >"$out/scan.log" 2>&1 || true
}

run_if_sandboxed "$@"
unset MAKEFLAGS MFLAGS MAKELEVEL
sh scripts/bootstrap.sh ardour qtractor sox

cmake --preset native >/dev/null
cmake --build --preset native --parallel 4 --target hollowtide hollowtide_vst3 hollowtide_clap hollowtide-host >/dev/null
build=$PWD/build/native
work=$(mktemp -d)
failed=""
fail() {
  echo "FAILED: $1" >&2
  failed="$failed
  $1"
}

# Every wait below is for a process to end; the limits only stop a host that hangs.
in_ardour() {
  env HOME="$work/home" VST3_PATH="$build/vst3" timeout 300 "$@"
}

ardour_lua() {
  in_ardour ardour7-lua "$@" >"$work/lua.log" 2>&1 || fail "ardour7-lua $*: $(grep '^Error' "$work/lua.log")"
  grep -v '^\[WARNING\]\|^Butler\|^Error\|^lua/unknown' "$work/lua.log" | sed 's/^/  /'
}

# Two renders hold the same samples when their float data are the same bytes.
same_samples() {
  sox -V1 -D "$1" -t f32 "$1.f32" && sox -V1 -D "$2" -t f32 "$2.f32"
  if cmp -s "$1.f32" "$2.f32"; then
    echo "  $(basename "$1") and $(basename "$2"): the same bits"
  else
    echo "  $(basename "$1") and $(basename "$2") differ: $(cmp "$1.f32" "$2.f32" | sed 's/.*byte \([0-9]*\).*/at byte \1 of the float data/')"
    return 1
  fi
}

echo "=== Ardour $(dpkg-query -W -f='${Version}' ardour | sed 's/^[0-9]*://; s/[~+-].*//'): the VST 3 bundle"
bundle=$build/vst3/hollowtide.vst3
mkdir -p "$work/home"
scan=$(in_ardour env LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -v "$bundle" 2>&1) || true
echo "$scan" | grep -q "Found Plugin: HOLLOW TIDE" || fail "ardour-vst3-scanner did not find HOLLOW TIDE in $bundle:
$scan"
echo "$scan" | sed -n 's/^\[Info\]: \(Found Plugin\|Class\): /  scan: /p'

ardour_roots="bookworm-arm64-ardour bookworm-armhf-ardour"
unavailable=$(roots_unavailable)
if [ -n "$unavailable" ]; then
  echo "=== Ardour of Debian 12 on arm64 and armhf: skipped, $unavailable"
elif make_roots "$ardour_roots" ardour; then
  for name in $ardour_roots; do
    preset=arm64
    [ "$name" = bookworm-armhf-ardour ] && preset=armv7
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --parallel 4 --target hollowtide_vst3 >/dev/null
    arm_bundle=$PWD/build/$preset/vst3/hollowtide.vst3
    echo "=== Ardour of Debian 12 on $(echo "$name" | cut -d- -f2), under qemu-user: the VST 3 bundle of build/$preset"
    mkdir -p "$work/$name"
    started=$(date +%s)
    in_sandbox scan_in_root "$name" "$arm_bundle" "$work/$name" || fail "the root $name could not be set up for the scan"
    grep -q "Found Plugin: HOLLOW TIDE" "$work/$name/scan.log" ||
      fail "the $name root's ardour-vst3-scanner did not find HOLLOW TIDE in $arm_bundle: $(tail -n 20 "$work/$name/scan.log")"
    sed -n 's/^\[Info\]: \(Found Plugin\|Class\): /  scan: /p' "$work/$name/scan.log"
    echo "  scanned in $(($(date +%s) - started)) s"
  done
else
  fail "the roots with Debian's Ardour could not be made"
fi

# The known input: the demo loop, 8 seconds that Ardour bounces through the plug-in. The
# track plays it from frame 96000 at 117.1875 BPM, where 64 frames are five of the 1920
# ticks of a quarter note in which Ardour counts the position: every block that Ardour
# renders starts on a tick, so it rounds nothing, and hollowtide-host renders from the
# quarter note at frame 96000.
frames=384000
at=96000
bpm=117.1875
start_beat=$(awk "BEGIN { printf \"%.17g\", $at * $bpm / (60 * 48000) }")
"$build/hollowtide-host" demo "$work/demo" >/dev/null
session=$work/session
audio=$session/interchange/session/audiofiles
ardour_lua scripts/hosts/ardour_session.lua "$session" pumped "$frames" "$at" "$bpm" "$bundle"
if [ -f "$session/pumped.ardour" ]; then
  sox -D "$work/demo/input.wav" -e floating-point -b 32 "$audio/input%L.wav" remix 1
  sox -D "$work/demo/input.wav" -e floating-point -b 32 "$audio/input%R.wav" remix 2
  rm -f "$session"/peaks/*
  sed -i 's/name="range1" \(.*\) flags="IsRangeMarker"/name="session" \1 flags="IsSessionRange"/' "$session/pumped.ardour"

  # A region that Ardour bounced, as one stereo file.
  bounced() {
    sox -V1 -M "$audio/$1%L.wav" "$audio/$1%R.wav" "$work/ardour-$1.wav" || fail "Ardour bounced no region $1"
  }
  host_render() {
    out=$1
    shift
    "$build/hollowtide-host" render "$work/demo/input.wav" "$work/$out" --plugin "$build/hollowtide-x86_64.so" \
      --tempo "$bpm" --start-beat "$start_beat" --bits float --quiet "$@"
  }

  ardour_lua scripts/hosts/ardour_snapshot.lua "$session" pumped defaults "Eighth Chop" chop
  bounced defaults
  host_render host-defaults.wav
  same_samples "$work/ardour-defaults.wav" "$work/host-defaults.wav" \
    || fail "Ardour's render with the defaults is not hollowtide-host's"
  bounced chop
  host_render host-chop.wav --preset "Eighth Chop"
  same_samples "$work/ardour-chop.wav" "$work/host-chop.wav" \
    || fail "Ardour's render with the preset Eighth Chop is not hollowtide-host's"
  if cmp -s "$work/ardour-chop.wav.f32" "$work/ardour-defaults.wav.f32"; then
    fail "the preset Eighth Chop did not change Ardour's render"
  fi

  ardour_lua scripts/hosts/ardour_snapshot.lua "$session" chop reopened
  bounced reopened
  same_samples "$work/ardour-reopened.wav" "$work/ardour-chop.wav" \
    || fail "the session saved and reopened in Ardour renders other bits than before it was saved"

  # A preset chosen on the plug-in switched off, the session saved at once: reopened (and
  # the plug-in switched on), it renders the preset.
  ardour_lua scripts/hosts/ardour_snapshot.lua "$session" pumped before-off "Eighth Chop" chop-off inactive
  ardour_lua scripts/hosts/ardour_snapshot.lua "$session" chop-off reopened-off
  bounced reopened-off
  same_samples "$work/ardour-reopened-off.wav" "$work/ardour-chop.wav" \
    || fail "a preset chosen on the plug-in switched off and saved is not what the reopened session renders"
else
  fail "ardour7-lua made no session"
fi

echo "=== Qtractor $(dpkg-query -W -f='${Version}' qtractor | sed 's/-[^-]*$//'): the CLAP plug-in"
clap=$build/clap/hollowtide.clap
scanner=$(dpkg -L qtractor | grep '/qtractor_plugin_scan$')
# The scanner reads TYPE:FILE lines and prints, for each plug-in, its type, name, audio
# inputs:outputs, MIDI inputs:outputs, parameters:read-only parameters, flags, file, index, id.
listed=$(echo "CLAP:$clap" | env HOME="$work/home" timeout 60 "$scanner" 2>&1) || true
echo "  scan: $listed"
case $listed in
  "CLAP|HOLLOW TIDE|2:2|0:0|23:2|"*"|$clap|0|"*) ;;
  *) fail "qtractor_plugin_scan does not list HOLLOW TIDE with 2 audio inputs and outputs, 23 parameters and 2 meters" ;;
esac

if [ -n "$failed" ]; then
  echo "The hosts' files are kept in $work. Failed:$failed" >&2
  exit 1
fi
rm -rf "$work"
echo "Ardour and Qtractor take the plug-ins as hollowtide-host does."
