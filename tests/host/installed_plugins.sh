#!/bin/sh
# SPDX-License-Identifier: MIT
# The tests that load plug-ins (CTest label plugin_folders) pass whatever the machine has
# installed: this runs them again, on this tree, with HOLLOW TIDE's packages installed as
# far as they can tell (this build's bundle in /usr/lib/lv2 and its library in
# /usr/lib/vst, overlaid in a mount namespace of this run: nothing is installed on the
# machine), with a foreign plug-in of HOLLOW TIDE's URI and a newer version in ~/.lv2 and
# on LV2_PATH, and a foreign hollowtide.so in ~/.vst and on VST_PATH. The foreign library
# crashes when loaded. Where no mount namespace can be made, the installed packages are
# left out and said so.
#   installed_plugins.sh BUILD_TREE BUNDLE LIBRARY FOREIGN_LIBRARY
set -eu
tree=$1 bundle=$2 library=$3 foreign=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hollowtide-installed-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# HOME, LV2_PATH and VST_PATH with the foreign plug-ins.
for folder in "$scratch/home/.lv2/foreign.lv2" "$scratch/lv2/foreign.lv2" "$scratch/home/.vst" "$scratch/vst"; do
  mkdir -p "$folder"
done
for lv2 in "$scratch/home/.lv2/foreign.lv2" "$scratch/lv2/foreign.lv2"; do
  cp "$foreign" "$lv2/foreign.so"
  cat >"$lv2/manifest.ttl" <<'EOF'
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<urn:lorvane:hollowtide> a lv2:Plugin ; lv2:binary <foreign.so> ; rdfs:seeAlso <foreign.ttl> .
EOF
  cat >"$lv2/foreign.ttl" <<'EOF'
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
<urn:lorvane:hollowtide> a lv2:Plugin ; doap:name "Foreign" ; lv2:minorVersion 9999 ; lv2:microVersion 0 .
EOF
done
cp "$foreign" "$scratch/home/.vst/hollowtide.so"
cp "$foreign" "$scratch/vst/hollowtide.so"

# This tree's tests, with a log of their own (the outer run keeps the tree's).
mkdir "$scratch/ctest"
printf 'subdirs("%s")\n' "$tree" >"$scratch/ctest/CTestTestfile.cmake"
suite="ctest --test-dir $scratch/ctest -L plugin_folders --no-tests=error --parallel 4 --output-on-failure"

# The packages as installed: their files overlaid on the system's folders.
mkdir -p "$scratch/installed/lv2" "$scratch/installed/vst"
cp -r "$bundle" "$scratch/installed/lv2/hollowtide.lv2"
cp "$library" "$scratch/installed/vst/hollowtide.so"
install="mount -t overlay overlay -o lowerdir=$scratch/installed/lv2:/usr/lib/lv2 /usr/lib/lv2 &&
  mount -t overlay overlay -o lowerdir=$scratch/installed/vst:/usr/lib/vst /usr/lib/vst &&
  [ -d /usr/lib/lv2/hollowtide.lv2 ] && [ -f /usr/lib/vst/hollowtide.so ]"
export HOME="$scratch/home" LV2_PATH="$scratch/lv2" VST_PATH="$scratch/vst"
if [ -d /usr/lib/lv2 ] && [ -d /usr/lib/vst ] && unshare --mount --propagation private sh -c "$install"; then
  unshare --mount --propagation private sh -c "$install && $suite"
else
  echo "no mount namespace here: the suite runs without the packages installed"
  $suite
fi
