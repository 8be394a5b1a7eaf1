#!/bin/sh
# Builds the plug-in for the three targets and shows each library and the identity it
# reports when loaded as a host loads it (the ARM ones under qemu-user).
set -eu
cd "$(dirname "$0")/.."
# Run the builds as top-level ones, also when started from make.
unset MAKEFLAGS MFLAGS MAKELEVEL
sh scripts/bootstrap.sh

jobs=$(nproc)
native=$(uname -m)
for preset in native arm64 armv7; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs" --target hollowtide hollowtide_lv2 plugin-info >/dev/null
  cmake --install "build/$preset" --prefix dist >/dev/null
done

show() {
  library=$1; shift
  echo "$library ($(wc -c <"$library") bytes, $(readelf -h "$library" | sed -n 's/^ *Machine: *//p'))"
  "$@" "$library"
}
show "dist/hollowtide-$native.so" build/native/plugin-info
show dist/hollowtide-arm64.so qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib build/arm64/plugin-info
show dist/hollowtide-armv7.so qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib build/armv7/plugin-info
# The LV2 bundles, the same effect for LV2 hosts: the library and its Turtle.
for target in "$native" arm64 armv7; do
  bundle=dist/lv2/$target/hollowtide.lv2
  echo "$bundle: $(ls "$bundle" | tr '\n' ' ')($(readelf -h "$bundle/hollowtide.so" | sed -n 's/^ *Machine: *//p'))"
done
