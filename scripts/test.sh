#!/bin/sh
# Builds the plug-in and its tests for every target and runs them all; the ARM test
# binaries run under qemu-user, which CMake uses as their emulator.
set -eu
cd "$(dirname "$0")/.."
# Run the builds as top-level ones, also when started from make.
unset MAKEFLAGS MFLAGS MAKELEVEL
sh scripts/bootstrap.sh

jobs=$(nproc)
failed=""
for preset in native arm64 armv7; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
  cmake --install "build/$preset" --prefix dist >/dev/null
  echo "=== $preset: test"
  if ! ctest --preset "$preset" --parallel "$jobs"; then
    failed="$failed $preset"
  fi
done

if [ -n "$failed" ]; then
  echo "FAILED on:$failed" >&2
  exit 1
fi
echo "All tests passed on native, arm64 and armv7; libraries in dist/."
