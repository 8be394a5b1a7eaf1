#!/bin/sh
# SPDX-License-Identifier: MIT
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

# The Debian packages of the three targets, built and checked as users install them.
echo "=== packages: build and check"
if ! { sh scripts/package.sh && sh scripts/check_packages.sh && sh scripts/check_roots.sh; }; then
  failed="$failed packages"
fi

# The plug-ins in Debian's own hosts: the VST 3 bundle in Ardour, the CLAP plug-in in
# Qtractor's scanner.
echo "=== hosts: Ardour and Qtractor"
sh scripts/check_hosts.sh || failed="$failed hosts"

# The instrumented native builds: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer; the tests of threads under ThreadSanitizer (without address
# space randomisation, whose large ranges it cannot map on some kernels); and a short run
# of every fuzz target.
echo "=== sanitize: configure, build and test"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel "$jobs"
ctest --preset sanitize --parallel "$jobs" -E 'OtherPlugins|DebianTools|X42Dpl' || failed="$failed sanitize"
# Debian's tools load the instrumented library into programs that are not, so the runtime
# comes first by preloading; a Debian plug-in that our host loads keeps memory of its own
# at exit, so leaks are not counted here.
LD_PRELOAD="$(g++ -print-file-name=libasan.so)" ASAN_OPTIONS=detect_leaks=0 \
  ctest --preset sanitize -R 'OtherPlugins|DebianTools|X42Dpl' || failed="$failed sanitize"

echo "=== tsan: configure, build and test"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$jobs" --target framework_tests vst2_tests effect_tests lv2_tests reliability_tests clap_tests vst3_tests
setarch "$(uname -m)" -R ctest --preset tsan --parallel "$jobs" \
  -R 'Concurren|SetupHandover|AudioPath|ParameterWritesFromAnotherThread|Lv2AudioThread|ClapAudioThread|Vst3AudioThread' || failed="$failed tsan"

# The whole fuzz tree is built, as the README documents it, then a short run of each target.
echo "=== fuzz: configure, build and a short run of each target"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs"
sh scripts/fuzz.sh 15 || failed="$failed fuzz"

if [ -n "$failed" ]; then
  echo "FAILED on:$failed" >&2
  exit 1
fi
echo "All tests passed on native, arm64 and armv7, in Ardour and Qtractor, with the sanitizers and the fuzz targets; libraries in dist/."
