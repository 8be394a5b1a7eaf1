#!/bin/sh
# SPDX-License-Identifier: MIT
# Measures the plug-in's cost and prints one table with every figure next to its goal:
# microbenchmarks of the processing, whole plug-ins through the VST 2.x interface side by
# side on one core, instructions per frame on every target (callgrind on the build
# machine, a qemu counting plug-in for the ARM targets), the LV2 build beside the VST 2.x
# build (instructions and time), and what loading, instantiating and one instance cost in
# time and heap. Not part of the tests.
set -eu
cd "$(dirname "$0")/.."
unset MAKEFLAGS MFLAGS MAKELEVEL
# Installs the benchmark tools and the peer plug-ins too, when run as root.
sh scripts/bootstrap.sh

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
native=$(uname -m)
for preset in native arm64 armv7; do
  cmake --preset "$preset" >/dev/null
  targets="hollowtide hollowtide_lv2 hollowtide-floor hollowtide-transport-floor count-instructions"
  [ "$preset" = native ] && targets="$targets hollowtide-host qemu-instruction-counter hollowtide_bench load-figures time-formats"
  # shellcheck disable=SC2086
  cmake --build --preset "$preset" --parallel "$jobs" --target $targets >/dev/null
done

n=build/native
ours=$n/hollowtide-$native.so
bundle=$n/lv2/hollowtide.lv2
floor=$n/bench/hollowtide-floor.so
transportfloor=$n/bench/hollowtide-transport-floor.so
lsp=/usr/lib/vst/lsp-plugins/limiter-stereo.so
zam=/usr/lib/vst/ZaMaximX2-vst.so
results=$(mktemp)
trap 'rm -f "$results"' EXIT
note() { echo "note $*" >>"$results"; }

# 1. Microbenchmarks.
if [ -x $n/bench/hollowtide_bench ]; then
  $n/bench/hollowtide_bench --benchmark_format=csv --benchmark_min_time=0.3 2>/dev/null |
    awk -F, 'NR > 1 { gsub(/"/, "", $1); printf "micro %s %.2f\n", $1, 1e9 / $7 }' >>"$results"
else
  note "Google Benchmark missing: no microbenchmarks"
fi

# 2. Whole plug-ins, interleaved on one core: the idlest one over a second, since the
# machine may be shared and a busy sibling thread slows a core's work.
idlest_core() {
  snapshot() { awk '/^cpu[0-9]/ { print substr($1, 4), $5 + $6 }' /proc/stat; }
  before=$(snapshot)
  sleep 1
  snapshot | awk -v before="$before" '
    BEGIN { n = split(before, b, "\n"); for (i = 1; i <= n; ++i) { split(b[i], f, " "); idle[f[1]] = f[2] } }
    { gain = $2 - idle[$1]; if (gain > best || best == "") { best = gain; core = $1 } }
    END { print core }'
}
core=$(idlest_core)
note "timed on core $core, the idlest over a second before the runs"
pinned="taskset -c $core"
# The floor plug-in runs without flushing denormals, so across signals our own times are
# compared, not the ratios.
peers=""
if [ -f "$lsp" ]; then peers="$peers $lsp"; else note "lsp-plugins-vst missing: no LSP limiter"; fi
if [ -f "$zam" ]; then
  peers="$peers $zam"
else
  note "zam-plugins missing: no ZaMaximX2"
fi
# shellcheck disable=SC2086
$pinned $n/hollowtide-host bench "$floor" "$ours" $peers \
  --block 1 32 128 512 4096 --rounds 31 | awk 'NR > 1 { print "whole", $1, $2, $4, $5 }' >>"$results"
# Small blocks against the floor that also asks the host's time once per block.
$pinned $n/hollowtide-host bench "$transportfloor" "$ours" --block 1 32 --rounds 31 |
  awk 'NR > 1 && $1 !~ /floor/ { print "transport", $2, $4, $5 }' >>"$results"
# Every signal in the same rounds, so that their times compare.
$pinned $n/hollowtide-host bench "$floor" "$ours" --block 128 --rounds 31 --signal noise tone silence decay hot denormal |
  awk 'NR > 1 && $1 !~ /floor/ { print "signal", $3, $4, $5 }' >>"$results"

# 3. Instructions per frame at 128-frame blocks.
# count_native LIBRARY-OR-BUNDLE [SIGNAL [BLOCK]]
count_native() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='measured_*' \
    $n/bench/count-instructions "$1" "${3:-128}" "${2:-noise}" 48000 2>&1 |
    awk '/frames/ { f = $2 } /Collected/ { c = $4 } END { printf "%.1f\n", c / f }'
}
# count_qemu_block BLOCK QEMU TREE LIBRARY-OR-BUNDLE [QEMU OPTIONS]
count_qemu_block() {
  block=$1; shift
  qemu=$1; shift
  tree=$1; shift
  library=$1; shift
  $qemu "$@" -plugin $n/bench/qemu-instruction-counter.so -d plugin "$tree/bench/count-instructions" \
    "$library" "$block" noise 48000 2>&1 |
    awk '/^frames/ { f = $2 } /^instructions/ { c = $2 } END { printf "%.1f\n", c / f }'
}
count_qemu() { count_qemu_block 128 "$@"; }
a64="qemu-aarch64 -L /usr/aarch64-linux-gnu"
a32="qemu-arm -L /usr/arm-linux-gnueabihf"
if command -v valgrind >/dev/null; then
  echo "insn x86_64 $(count_native "$ours") $(count_native "$floor")" >>"$results"
  for signal in noise tone silence decay hot denormal; do echo "signalinsn $signal $(count_native "$ours" $signal)" >>"$results"; done
else
  note "valgrind missing: no x86_64 instruction count"
fi
t=build/arm64
echo "insn arm64 $(count_qemu "$a64" $t $t/hollowtide-arm64.so) $(count_qemu "$a64" $t $t/bench/hollowtide-floor.so)" >>"$results"
t=build/armv7
for cpu in cortex-a15 cortex-a8; do
  echo "insn armv7-$cpu $(count_qemu "$a32" $t $t/hollowtide-armv7.so -cpu $cpu)" \
    "$(count_qemu "$a32" $t $t/bench/hollowtide-floor.so -cpu $cpu)" >>"$results"
  echo "insn512 armv7-$cpu $(count_qemu_block 512 "$a32" $t $t/hollowtide-armv7.so -cpu $cpu)" >>"$results"
done
# Debian's armhf LSP VST library installs where the amd64 one does (the two packages
# replace each other), so it is counted only on a machine that has it in the armhf root
# of the libraries qemu loads.
lsp32=/usr/arm-linux-gnueabihf/lib/vst/lsp-plugins/limiter-stereo.so
if [ -f "$lsp32" ]; then
  for cpu in cortex-a15 cortex-a8; do
    echo "lspinsn armv7-$cpu $(count_qemu "$a32" $t "$lsp32" -cpu $cpu)" \
      "$(count_qemu_block 512 "$a32" $t "$lsp32" -cpu $cpu)" >>"$results"
  done
else
  note "no armhf LSP limiter at $lsp32: no 32-bit ARM peer figures"
fi

# 4. The LV2 build beside the VST 2.x build, a time:Position in every block: instructions
# per frame, and the time side by side in one process on the core of the timed runs above,
# three times.
for block in 1 32 128; do
  if command -v valgrind >/dev/null; then
    echo "lv2insn x86_64 $block $(count_native "$bundle" noise $block) $(count_native "$ours" noise $block)" >>"$results"
  fi
  t=build/arm64
  echo "lv2insn arm64 $block $(count_qemu_block $block "$a64" $t $t/lv2/hollowtide.lv2)" \
    "$(count_qemu_block $block "$a64" $t $t/hollowtide-arm64.so)" >>"$results"
done
for run in 1 2 3; do
  $pinned $n/bench/time-formats "$ours" "$bundle" 11 64 128 512 | awk 'NR > 1 { print "lv2time", $1, $2, $3, $4 }' >>"$results"
done

# 5. Loading and instantiating, each in a fresh process, the median of five; the heap
# that the library's load takes and one instance holds. Beside the peers from Debian.
load_figures() {
  for run in 1 2 3 4 5; do $n/bench/load-figures "$1" "$2"; done |
    awk '{ for (i = 2; i < NF; i += 2) print $i, $(i + 1) }' | sort -k1,1 -k2,2n |
    awk -v name="$3" '{ values[$1] = values[$1] " " $2; count[$1]++ }
      END { for (key in values) { split(substr(values[key], 2), v, " "); print "load", name, key, v[int((count[key] + 1) / 2)] } }'
}
load_figures vst2 "$ours" ours-vst2 >>"$results"
load_figures lv2 "$bundle" ours-lv2 >>"$results"
if [ -f "$lsp" ]; then load_figures vst2 "$lsp" lsp-vst2 >>"$results"; fi
if [ -f "$zam" ]; then load_figures vst2 "$zam" zam-vst2 >>"$results"; fi
dpl=/usr/lib/lv2/dpl.lv2
if [ -d "$dpl" ]; then load_figures lv2 "$dpl" x42-dpl-lv2 >>"$results"; else note "x42-plugins missing: no x42-dpl"; fi

# The table.
echo "HOLLOW TIDE cost, $(date -u '+%Y-%m-%d %H:%M UTC'), $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), 48 kHz, pump playing, limiter at -12 dB"
awk -v lspname="$(basename "$lsp")" -v zamname="$(basename "$zam")" -v ours="$(basename "$ours")" '
  function row(what, figure, goal, met) { printf "| %-62s | %10s | %-16s | %-3s |\n", what, figure, goal, met }
  function yes(ok) { return ok ? "yes" : "no" }
  { line[NR] = $0 }
  $1 == "whole" { ns[$2 " " $3] = $4; ratio[$2 " " $3] = $5 }
  $1 == "transport" { transport[$2] = $4 }
  $1 == "insn512" { insn512[$2] = $3 }
  $1 == "lspinsn" { lsp32[$2] = $3 " " $4 }
  END {
    row("figure", "measured", "goal", "met")
    printf "|%s|%s|%s|%s|\n", "----------------------------------------------------------------", "------------", "------------------", "-----"
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] == "micro" && f[2] ~ /^midi/) row("MIDI input, " f[2] ", microseconds", sprintf("%.1f", f[3] / 1000), "-", "-")
      else if (f[1] == "micro") row("processing alone, " f[2] ", ns per frame", f[3], "-", "-")
    }
    split("1 32 128 512 4096", blocks, " ")
    for (b = 1; b <= 5; ++b) {
      key = ours " " blocks[b]
      if (!(key in ratio)) continue
      if (blocks[b] == 128) {
        row("whole plug-in, block 128, x floor (" ns[key] " ns per frame)", sprintf("%.2f", ratio[key]), "<= 2.5",
            yes(ratio[key] <= 2.5))
      } else {
        row("whole plug-in, block " blocks[b] ", x floor (" ns[key] " ns per frame)", sprintf("%.2f", ratio[key]), "-", "-")
      }
      if (blocks[b] in transport) {
        row("  block " blocks[b] ", x transport floor", sprintf("%.2f", transport[blocks[b]]), "<= 3.0",
            yes(transport[blocks[b]] <= 3.0))
      }
      peer = lspname " " blocks[b]
      if (peer in ratio) {
        row("  LSP stereo limiter, block " blocks[b] ", x floor", sprintf("%.2f", ratio[peer]), "-", "-")
        if (blocks[b] == 128) row("  LSP cost / ours, block 128", sprintf("%.2f", ratio[peer] / ratio[key]), ">= 3.5",
                                  yes(ratio[peer] / ratio[key] >= 3.5))
      }
      peer = zamname " " blocks[b]
      if (peer in ratio) row("  ZaMaximX2, block " blocks[b] ", x floor", sprintf("%.2f", ratio[peer]), "-", "-")
    }
    lo = 1e30; hi = 0
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] == "signal") {
        row("block 128, signal " f[2] ", ns per frame (" f[4] " x floor)", f[3], "-", "-")
        if (f[3] < lo) lo = f[3]
        if (f[3] > hi) hi = f[3]
      }
    }
    if (hi > 0) row("  spread of the times over the signals, max / min", sprintf("%.3f", hi / lo), "<= 1.10", yes(hi / lo <= 1.10))
    lo = 1e30; hi = 0
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] == "signalinsn") {
        row("block 128, signal " f[2] ", x86_64 instructions per frame", f[3], "-", "-")
        if (f[3] < lo) lo = f[3]
        if (f[3] > hi) hi = f[3]
      }
    }
    if (hi > 0) row("  spread of the instructions over the signals, max / min", sprintf("%.3f", hi / lo), "<= 1.10", yes(hi / lo <= 1.10))
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] != "insn") continue
      goal = f[2] == "armv7-cortex-a8" ? 205 : (f[2] == "armv7-cortex-a15" ? 150 : (f[2] == "arm64" ? 65 : 60))
      row("instructions per frame, block 128, " f[2] " (floor " f[4] ")", f[3], "<= " goal, yes(f[3] <= goal))
      if (f[2] in lsp32) {
        split(lsp32[f[2]], lspFigures, " ")
        row("  the same, block 128 / 512, ours beside LSP, " f[2], f[3] " " insn512[f[2]], "<= " lspFigures[1] " " lspFigures[2],
            yes(f[3] <= lspFigures[1] && insn512[f[2]] <= lspFigures[2]))
      } else if (f[2] in insn512) {
        row("  the same, block 512, " f[2], insn512[f[2]], "-", "-")
      }
    }
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] != "lv2insn") continue
      goal = f[2] != "arm64" ? "-" : (f[3] == 1 ? "<= 1.60" : (f[3] == 32 ? "<= 1.25" : "<= 1.10"))
      limit = f[3] == 1 ? 1.6 : (f[3] == 32 ? 1.25 : 1.10)
      row("LV2 / VST 2.x instructions per frame, block " f[3] ", " f[2] " (" f[4] " / " f[5] ")",
          sprintf("%.3f", f[4] / f[5]), goal, goal == "-" ? "-" : yes(f[4] / f[5] <= limit))
    }
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] != "lv2time") continue
      row("LV2 / VST 2.x time, block " f[2] ", x86_64 (" f[4] " / " f[3] " ns per frame)", f[5],
          f[2] == 128 ? "<= 1.10" : "-", f[2] == 128 ? yes(f[5] <= 1.10) : "-")
    }
    for (i = 1; i <= NR; ++i) {
      split(line[i], f, " ")
      if (f[1] == "load") load[f[2] " " f[3]] = f[4]
    }
    if ("ours-vst2 open_us" in load) {
      vstOpen = load["ours-vst2 open_us"]
      row("VST 2.x library load, VSTPluginMain, effOpen, effClose, microseconds", vstOpen, "-", "-")
      row("LV2 instantiate through lilv, library load included, microseconds", load["ours-lv2 instantiate_us"],
          "<= " vstOpen, yes(load["ours-lv2 instantiate_us"] <= vstOpen))
      row("  lilv reading the Turtle of the plug-in once, before it, microseconds", load["ours-lv2 turtle_us"], "-", "-")
      row("heap taken by loading the library, VST 2.x, bytes", load["ours-vst2 heap_load"], "-", "-")
      row("heap taken by loading the library, LV2, bytes", load["ours-lv2 heap_load"], "-", "-")
      row("heap held by one instance, VST 2.x, bytes", load["ours-vst2 heap_instance"], "-", "-")
      row("heap held by one instance, LV2, bytes", load["ours-lv2 heap_instance"], "= VST 2.x, or why", "why")
    }
    split("lsp-vst2 LSP-stereo-limiter zam-vst2 ZaMaximX2 x42-dpl-lv2 x42-dpl", peers, " ")
    for (p = 1; p <= 6; p += 2) {
      key = peers[p]
      if ((key " heap_load") in load) {
        time = (key " open_us") in load ? load[key " open_us"] : load[key " instantiate_us"]
        row("  " peers[p + 1] ": open or instantiate us, heap at load, heap per instance",
            time " " load[key " heap_load"] " " load[key " heap_instance"], "-", "-")
      }
    }
    for (i = 1; i <= NR; ++i) if (line[i] ~ /^note /) print "Note: " substr(line[i], 6)
  }' "$results"
