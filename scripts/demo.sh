#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the plug-in (VST 2.x, LV2, CLAP) and hollowtide-host for the three targets, shows
# each library and the identity it reports when loaded as a host loads it (the ARM ones
# under qemu-user), then runs the demo: a loop made in code, rendered through the plug-in
# with three settings, written to dist/demo with a picture of the levels.
set -eu
cd "$(dirname "$0")/.."
# Run the builds as top-level ones, also when started from make.
unset MAKEFLAGS MFLAGS MAKELEVEL
sh scripts/bootstrap.sh

jobs=$(nproc)
native=$(uname -m)
for preset in native arm64 armv7; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs" --target hollowtide hollowtide_lv2 hollowtide_vst3 hollowtide_clap \
    hollowtide-host >/dev/null
  cmake --install "build/$preset" --prefix dist >/dev/null
done

# The identity part of `hollowtide-host info`, up to the parameter table.
show() {
  library=$1; shift
  echo "$library ($(wc -c <"$library") bytes, $(readelf -h "$library" | sed -n 's/^ *Machine: *//p'))"
  "$@" info --plugin "$library" | sed -n '2,/^$/p'
}
show "dist/hollowtide-$native.so" dist/hollowtide-host
show dist/hollowtide-arm64.so qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib dist/hollowtide-host-arm64
show dist/hollowtide-armv7.so qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib dist/hollowtide-host-armv7

# The LV2 bundles, the same effect for LV2 hosts: the library and its Turtle.
for target in "$native" arm64 armv7; do
  bundle=dist/lv2/$target/hollowtide.lv2
  echo "$bundle: $(ls "$bundle" | tr '\n' ' ')($(readelf -h "$bundle/hollowtide.so" | sed -n 's/^ *Machine: *//p'))"
done

# The VST 3 bundle, one for the three targets: each library in the folder of its
# architecture, with the entry points that hosts look for.
for library in dist/hollowtide.vst3/Contents/*-linux/hollowtide.so; do
  echo "$library ($(wc -c <"$library") bytes, $(readelf -h "$library" | sed -n 's/^ *Machine: *//p')):" \
       "exports $(readelf --dyn-syms --wide "$library" | awk '$7 != "UND" && $5 == "GLOBAL" { print $8 }' | sort | tr '\n' ' ')"
done

# The CLAP plug-ins: each target's one file, and its one entry point.
for target in "$native" arm64 armv7; do
  file=dist/clap/$target/hollowtide.clap
  objdump=objdump
  [ "$target" = armv7 ] && objdump=arm-linux-gnueabihf-objdump
  echo "$file ($(wc -c <"$file") bytes, $(readelf -h "$file" | sed -n 's/^ *Machine: *//p')): $(sh tests/check_library.sh "$file" clap_entry "$objdump" | sed 's/^[^:]*: //')"
done

dist/hollowtide-host demo dist/demo
