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
# The roots' programs run under qemu-user through a binfmt_misc of a private user namespace,
# so that the machine's own emulator registrations stay as they are. Only setup (debootstrap's
# second stage and apt) forks inside an emulated guest, so that the root's own dpkg and apt
# resolve the dependencies and run the maintainer scripts as on a board (the build
# machine's dpkg --root would run them chrooted all the same, or, chrootless, on the build
# machine itself); the checked programs do not fork. Each step in the namespace ends after
# step_timeout, with everything it started, should an emulated guest hang.
# Needs root (to map the namespace's users and make the device nodes) and Linux 6.7 or later
# (for a binfmt_misc of its own); elsewhere the check is skipped with a message.
set -eu
self=$(realpath "$0")
cd "$(dirname "$0")/.."
. scripts/render_checks.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/hollowtide/roots
mirror=http://deb.debian.org/debian
version=$(sed -n 's/.*kVersion\(Major\|Minor\|Micro\) = \([0-9]*\);.*/\2/p' effect/version.h | paste -sd.)
roots="trixie-armhf bullseye-arm64 bullseye-armhf"
# Far longer than any step takes on a loaded machine (under 3 minutes here).
step_timeout=1800

# Runs the script's step "$@" as root of a new user namespace that maps the machine's first
# 65536 users and groups to themselves, with its own mounts, processes and binfmt_misc.
in_sandbox() {
  sync=$(mktemp -d)
  chmod 755 "$sync"
  mkfifo -m 666 "$sync/made" "$sync/mapped"
  # The namespace's first process says it is there, then waits until its users are mapped.
  unshare --user --mount --pid --fork sh -c 'echo >"$0/made"; read _ <"$0/mapped"; exec "$@"' "$sync" \
    timeout "$step_timeout" sh "$self" sandboxed "$@" &
  pid=$!
  read _ <"$sync/made"
  echo "0 0 65536" >"/proc/$pid/uid_map"
  echo "0 0 65536" >"/proc/$pid/gid_map"
  echo >"$sync/mapped"
  status=0
  wait "$pid" || status=$?
  rm -rf "$sync"
  return "$status"
}

# Steps run in the namespace. debootstrap's second stage is told it runs in a container,
# where the device nodes that its first stage made are kept, as the namespace cannot make
# any.
second_stage() {
  container=lxc chroot "$1" /debootstrap/debootstrap --second-stage
}
install_lilv() {
  chroot "$1" apt-get update -q
  DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install -y -q --no-install-recommends lilv-utils
  chroot "$1" apt-get clean
}

# Makes the root NAME (SUITE-ARCHITECTURE) in the cache unless it is there, and says how
# long each part took.
make_root() {
  name=$1 root=$cache/$1
  [ -f "$root/.made" ] && return 0
  rm -rf "$root"
  mkdir -p "$cache"
  started=$(date +%s)
  echo "=== root $name: debootstrap's first stage (downloads and unpacks)"
  debootstrap --foreign --variant=minbase --arch="${name#*-}" "${name%-*}" "$root" "$mirror" >"$cache/$name.log" 2>&1 ||
    { tail -n 20 "$cache/$name.log" >&2; return 1; }
  unpacked=$(date +%s)
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "=== root $name: debootstrap's second stage (emulated)"
  in_sandbox second_stage "$root" >>"$cache/$name.log" 2>&1 || { tail -n 20 "$cache/$name.log" >&2; return 1; }
  configured=$(date +%s)
  echo "=== root $name: apt installs lilv-utils (emulated)"
  in_sandbox install_lilv "$root" >>"$cache/$name.log" 2>&1 || { tail -n 20 "$cache/$name.log" >&2; return 1; }
  finished=$(date +%s)
  touch "$root/.made"
  echo "root $name made in $((finished - started)) s: first stage $((unpacked - started)) s," \
    "second stage $((configured - unpacked)) s, lilv-utils $((finished - configured)) s"
}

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
  mkdir -p "$root"
  mount -t tmpfs -o mode=755 tmpfs "$root"
  tar -C "$cache/$name" --exclude=./dev --exclude=./proc --exclude=./.made -c . | tar -C "$root" -x
  mkdir -p "$root/dev" "$root/proc" "$root/check"
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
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

# Inside the namespace (the script runs itself there): the emulators, then the step.
if [ "${1:-}" = sandboxed ]; then
  shift
  # Never on the machine's own binfmt_misc: the first user namespace maps every id.
  read -r _ _ mapped </proc/self/uid_map
  [ "$mapped" != 4294967295 ] || { echo "check_roots.sh: 'sandboxed' runs only in its own user namespace" >&2; exit 1; }
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  for emulator in arm aarch64; do
    tr -d '\n' <"/usr/lib/binfmt.d/qemu-$emulator.conf" >/proc/sys/fs/binfmt_misc/register
  done
  "$@"
  exit
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Debian roots: skipped, the check runs as root (it maps a user namespace's users and makes device nodes)"
  exit 0
fi
if ! unshare --user --map-root-user --mount sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' 2>/dev/null; then
  echo "Debian roots: skipped, this kernel gives a user namespace no binfmt_misc of its own (Linux 6.7 or later does)"
  exit 0
fi
for file in dist/hollowtide-host "dist/hollowtide-$(uname -m).so" "dist/lv2/$(uname -m)/hollowtide.lv2/manifest.ttl"; do
  [ -f "$file" ] || { echo "root check: $file is missing; build and install the native release first" >&2; exit 1; }
done

# The roots are made side by side (each emulated guest runs on one core), by one check at
# a time on the machine.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
for name in $roots; do
  make_root "$name" &
  eval "make_$(echo "$name" | tr - _)=$!"
done
made=true
for name in $roots; do
  eval "wait \$make_$(echo "$name" | tr - _)" || { echo "root $name could not be made (see $cache/$name.log)" >&2; made=false; }
done
$made || exit 1
exec 9>&-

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
