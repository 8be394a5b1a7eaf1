#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian packages in dist/packages/ on the board systems that users run them on:
# Debian 11 on arm64 and armhf, and Debian 13 on armhf. Each is a minimal root that
# debootstrap makes from Debian's archive once per machine, with lilv-utils installed by the
# root's apt, and keeps in a cache outside the clone. For the check, a copy of the root on
# tmpfs (a 32-bit guest can fail to list folders on ext4, and lilv then finds no bundle),
# where the root's own apt installs the packages (on Debian 13 every one, the metapackage
# too); then lv2apply of that root and, on Debian 13, its hollowtide-host render to the same
# bits as the release build in dist/.
#
# The roots, the namespace and the emulators are those of scripts/debian_roots.sh; elsewhere
# than as root on Linux 6.7 or later the check is skipped with a message.
set -eu
self=$(realpath "$0")
cd "$(dirname "$0")/.."
. scripts/debian_roots.sh
. scripts/render_checks.sh

version=$(sed -n 's/.*kVersion\(Major\|Minor\|Micro\) = \([0-9]*\);.*/\2/p' effect/version.h | paste -sd.)
roots="trixie-armhf bullseye-arm64 bullseye-armhf"
# The renders that the roots' programs repeat, by lv2apply and by hollowtide-host:
# lv2apply_render OUT INPUT LV2APPLY... and host_renders INPUT OUT VST LV2 HOST..., which
# writes OUT-vst.wav, OUT-lv2.wav and OUT-preset.wav.
lv2apply_render() {
  rendered=$1 source=$2
  shift 2
  "$@" -i "$source" -o "$rendered" -c rate 5 -c phase 30 -c threshold -9 urn:lorvane:hollowtide
}
host_renders() {
  source=$1 rendered=$2 vst=$3 lv2=$4
  shift 4
  render_float "$source" "$rendered-vst.wav" "$vst" "$@" || return 1
  render_float "$source" "$rendered-lv2.wav" "$lv2" "$@" || return 1
  "$@" render "$source" "$rendered-preset.wav" --plugin "$vst" --bits float --preset "Triplet Stutter"
}

# In the namespace: a copy of the cached root NAME on tmpfs, where the root's apt installs
# the packages of its architecture (on Debian 11 the VST 2.x and LV2 plug-ins alone: the host
# is a Debian 12 program), then the renders in the root, whose results are copied to OUT.
check_in_root() {
  name=$1 out=$2 architecture=${1#*-}
  root=$out/root
  root_on_tmpfs "$name" "$root"
  cp "$out/input.wav" "$out/float.wav" "$root/check/"
  packages="hollowtide-lv2 hollowtide-vst"
  # Elsewhere every package, the metapackage with all it depends on, as `apt install ./*.deb`.
  [ "${name%-*}" = bullseye ] || packages=$(sed -n 's/^Package: //p' debian/control)
  debs=""
  for package in $packages; do
    cp "dist/packages/${package}_${version}_$architecture.deb" "$root/check/"
    debs="$debs /check/${package}_${version}_$architecture.deb"
  done
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends $debs \
    >"$out/apt.log" 2>&1 || return 0
  # shellcheck disable=SC2086
  chroot "$root" dpkg-query -W -f '${Package} ${Version}\n' $packages >"$out/installed"
  lv2apply_render /check/lv2apply.wav /check/float.wav chroot "$root" lv2apply >"$out/lv2apply.log" 2>&1 || true
  if [ "${name%-*}" != bullseye ]; then
    chroot "$root" hollowtide-host --version >"$out/version" 2>&1 || true
    # Named by no option, the plug-in is the installed one.
    chroot "$root" hollowtide-host info >"$out/info" 2>&1 || true
    host_renders /check/input.wav /check/host /usr/lib/vst/hollowtide.so /usr/lib/lv2/hollowtide.lv2 \
      chroot "$root" hollowtide-host >"$out/host.log" 2>&1 || true
  fi
  cp "$root"/check/*.wav "$out/"
}

checks=0
failures=0
fail() {
  echo "root check failed: $*" >&2
  failures=$((failures + 1))
}
same_bits() {
  checks=$((checks + 1))
  [ -s "$2" ] && [ "$(sample_digest "$2")" = "$(sample_digest "$3")" ] || fail "$1: $2 differs from $3 or is missing"
}

# The outcome of check_in_root for NAME in OUT, against the release build's renders in
# REFERENCE.
judge_root() {
  name=$1 out=$2 reference=$3
  checks=$((checks + 1))
  if [ ! -f "$out/installed" ]; then
    fail "$name: apt does not install the packages: $(grep -E '^ |^E:' "$out/apt.log" | head -n 8)"
    return
  fi
  grep -qvx "[a-z0-9-]* $version" "$out/installed" && fail "$name: installed other versions than $version: $(cat "$out/installed")"
  same_bits "$name: lv2apply ($(head -c 300 "$out/lv2apply.log"))" "$out/lv2apply.wav" "$reference/lv2apply.wav"
  [ "${name%-*}" = bullseye ] && return
  checks=$((checks + 2))
  grep -qx "hollowtide-host $version" "$out/version" || fail "$name: the packaged hollowtide-host is not version $version"
  head -n 1 "$out/info" | grep -qx "HOLLOW TIDE by Lorvane (/usr/lib/vst/hollowtide.so)" ||
    fail "$name: the packaged hollowtide-host does not find the packaged plug-in by itself: $(head -n 3 "$out/info")"
  for render in vst lv2 preset; do
    expected=$render
    [ "$render" = lv2 ] && expected=vst
    same_bits "$name: hollowtide-host ($(tail -n 3 "$out/host.log"))" "$out/host-$render.wav" "$reference/host-$expected.wav"
  done
}

run_if_sandboxed "$@"
unavailable=$(roots_unavailable)
if [ -n "$unavailable" ]; then
  echo "Debian roots: skipped, $unavailable"
  exit 0
fi
for file in dist/hollowtide-host "dist/hollowtide-$(uname -m).so" "dist/lv2/$(uname -m)/hollowtide.lv2/manifest.ttl"; do
  [ -f "$file" ] || { echo "root check: $file is missing; build and install the native release first" >&2; exit 1; }
done

make_roots "$roots" lilv-utils || exit 1

scratch=build/roots
rm -rf "$scratch"
reference=$scratch/reference
mkdir -p "$reference"
dist/hollowtide-host demo "$reference/demo" --plugin "dist/hollowtide-$(uname -m).so" >/dev/null
cp "$reference/demo/input.wav" "$reference/input.wav"
host_renders "$reference/input.wav" "$reference/host" "dist/hollowtide-$(uname -m).so" \
  "$(realpath "dist/lv2/$(uname -m)/hollowtide.lv2")" dist/hollowtide-host >"$reference/renders.log" 2>&1
# lv2apply writes the format of its input: a float render, for float samples.
cp "$reference/host-preset.wav" "$reference/float.wav"
LV2_PATH=$(realpath "dist/lv2/$(uname -m)") lv2apply_render "$reference/lv2apply.wav" "$reference/float.wav" lv2apply \
  >>"$reference/renders.log" 2>&1

for name in $roots; do
  mkdir -p "$scratch/$name"
  cp "$reference/input.wav" "$reference/float.wav" "$scratch/$name/"
  in_sandbox check_in_root "$name" "$scratch/$name" &
  eval "check_$(echo "$name" | tr - _)=$!"
done
for name in $roots; do
  if eval "wait \$check_$(echo "$name" | tr - _)"; then
    judge_root "$name" "$scratch/$name" "$reference"
  else
    fail "$name: the root could not be set up for the check"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "Debian roots: $failures failures in $checks checks" >&2
  exit 1
fi
echo "Debian roots: all $checks checks passed (apt installs, lv2apply and hollowtide-host render the build's bits on $roots)"
