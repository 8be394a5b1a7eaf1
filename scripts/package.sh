#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian packages hollowtide-lv2, hollowtide-vst, hollowtide-vst3, hollowtide-clap,
# hollowtide-host and the metapackage hollowtide, which depends on them all, for the build
# machine (amd64), arm64 and armhf with dpkg-buildpackage, the three side by side, each in a
# copy of the sources under build/packages/<architecture>/, into dist/packages/.
set -eu
cd "$(dirname "$0")/.."
# Run the builds as top-level ones, also when started from make.
unset MAKEFLAGS MFLAGS MAKELEVEL
sh scripts/bootstrap.sh

version=$(dpkg-parsechangelog -S Version)
native=$(dpkg --print-architecture)
jobs=$(( ($(nproc) + 2) / 3 ))
rm -rf build/packages dist/packages
mkdir -p dist/packages

for architecture in "$native" arm64 armhf; do
  tree=build/packages/$architecture/hollowtide-$version
  mkdir -p "$tree"
  tar -c --exclude=./build --exclude=./dist --exclude=./.git . | tar -x -C "$tree"
  profiles=nocheck
  [ "$architecture" = "$native" ] || profiles=cross,nocheck
  (cd "$tree" && DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$jobs" \
     dpkg-buildpackage -b -us -uc --host-arch="$architecture" --build-profiles="$profiles" \
     >../build.log 2>&1) &
  eval "build_$architecture=$!"
done

failed=""
for architecture in "$native" arm64 armhf; do
  eval "pid=\$build_$architecture"
  if wait "$pid"; then
    cp build/packages/"$architecture"/*.deb dist/packages/
  else
    echo "=== $architecture: the package build failed; the end of build/packages/$architecture/build.log:" >&2
    tail -n 40 build/packages/"$architecture"/build.log >&2
    failed="$failed $architecture"
  fi
done
[ -z "$failed" ] || { echo "Package builds failed on:$failed" >&2; exit 1; }
ls dist/packages/
