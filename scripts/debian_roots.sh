# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# What the checks in Debian roots share (scripts/check_roots.sh, scripts/check_hosts.sh);
# sourced by a script that has set `self` to its own path. The namespace's steps run that
# script again, as `SCRIPT sandboxed STEP ARGUMENTS`: it calls run_if_sandboxed "$@" once its
# steps are defined and before it does anything else.
#
# A root is a minimal Debian system that debootstrap makes from Debian's archive once per
# machine, with the packages that its check needs installed by the root's own apt, and that
# is kept in a cache outside the clone. Its programs run under qemu-user through a
# binfmt_misc of a private user namespace, so that the machine's own emulator registrations
# stay as they are. Only setup (debootstrap's second stage and apt) forks inside an emulated
# guest, so that the root's own dpkg and apt resolve the dependencies and run the maintainer
# scripts as on a board; the checked programs do not fork. Each step in the namespace ends
# after step_timeout, with everything it started, should an emulated guest hang.
# Needs root (to map the namespace's users and make the device nodes) and Linux 6.7 or later
# (for a binfmt_misc of its own).

cache=${XDG_CACHE_HOME:-$HOME/.cache}/hollowtide/roots
mirror=http://deb.debian.org/debian
# Far longer than any step takes on a loaded machine (the longest, apt installing Ardour,
# under 4 minutes here).
step_timeout=1800

# Runs the sourcing script's step "$@" as root of a new user namespace that maps the
# machine's first 65536 users and groups to themselves, with its own mounts, processes and
# binfmt_misc.
in_sandbox() {
  sync=$(mktemp -d)
  chmod 755 "$sync"
  mkfifo -m 666 "$sync/made" "$sync/mapped"
  # shellcheck disable=SC2154 # the sourcing script sets self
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

# Inside the namespace (the sourcing script runs itself there): the emulators, then the
# step, and the script ends there.
run_if_sandboxed() {
  [ "${1:-}" = sandboxed ] || return 0
  shift
  # Never on the machine's own binfmt_misc: the first user namespace maps every id.
  read -r _ _ mapped </proc/self/uid_map
  [ "$mapped" != 4294967295 ] || { echo "$self: 'sandboxed' runs only in its own user namespace" >&2; exit 1; }
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  for emulator in arm aarch64; do
    tr -d '\n' <"/usr/lib/binfmt.d/qemu-$emulator.conf" >/proc/sys/fs/binfmt_misc/register
  done
  "$@"
  exit
}

# Says why the roots' checks cannot run here, or nothing when they can.
roots_unavailable() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "the check runs as root (it maps a user namespace's users and makes device nodes)"
  elif ! unshare --user --map-root-user --mount sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' 2>/dev/null; then
    echo "this kernel gives a user namespace no binfmt_misc of its own (Linux 6.7 or later does)"
  fi
}

# Steps run in the namespace. debootstrap's second stage is told it runs in a container,
# where the device nodes that its first stage made are kept, as the namespace cannot make
# any.
second_stage() {
  container=lxc chroot "$1" /debootstrap/debootstrap --second-stage
}
install_in_root() {
  root=$1
  shift
  chroot "$root" apt-get update -q
  DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends "$@"
  chroot "$root" apt-get clean
}

# Makes the root NAME (SUITE-ARCHITECTURE, or SUITE-ARCHITECTURE-PURPOSE) with PACKAGES in
# the cache unless it is there, and says how long each part took.
make_root() {
  name=$1 root=$cache/$1
  shift
  [ -f "$root/.made" ] && return 0
  suite=$(echo "$name" | cut -d- -f1)
  architecture=$(echo "$name" | cut -d- -f2)
  rm -rf "$root"
  mkdir -p "$cache"
  started=$(date +%s)
  echo "=== root $name: debootstrap's first stage (downloads and unpacks)"
  debootstrap --foreign --variant=minbase --arch="$architecture" "$suite" "$root" "$mirror" >"$cache/$name.log" 2>&1 ||
    { tail -n 20 "$cache/$name.log" >&2; return 1; }
  unpacked=$(date +%s)
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "=== root $name: debootstrap's second stage (emulated)"
  in_sandbox second_stage "$root" >>"$cache/$name.log" 2>&1 || { tail -n 20 "$cache/$name.log" >&2; return 1; }
  configured=$(date +%s)
  echo "=== root $name: apt installs $* (emulated)"
  in_sandbox install_in_root "$root" "$@" >>"$cache/$name.log" 2>&1 || { tail -n 20 "$cache/$name.log" >&2; return 1; }
  finished=$(date +%s)
  touch "$root/.made"
  echo "root $name made in $((finished - started)) s: first stage $((unpacked - started)) s," \
    "second stage $((configured - unpacked)) s, $* $((finished - configured)) s"
}

# In the namespace: a copy of the cached root NAME at ROOT, on tmpfs (a 32-bit guest can fail
# to list folders on ext4, and then finds no plug-in), with the devices, processes, the
# machine's name servers and an empty folder /check.
root_on_tmpfs() {
  mkdir -p "$2"
  mount -t tmpfs -o mode=755 tmpfs "$2"
  tar -C "$cache/$1" --exclude=./dev --exclude=./proc --exclude=./.made -c . | tar -C "$2" -x
  mkdir -p "$2/dev" "$2/proc" "$2/check"
  mount --rbind /dev "$2/dev"
  mount -t proc proc "$2/proc"
  cp /etc/resolv.conf "$2/etc/resolv.conf"
}

# Makes the roots NAME... with PACKAGES (made side by side, as each emulated guest runs on
# one core), by one check at a time on the machine: make_roots "NAME..." PACKAGES...
make_roots() {
  names=$1
  shift
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  for name in $names; do
    make_root "$name" "$@" &
    eval "make_$(echo "$name" | tr - _)=$!"
  done
  made=true
  for name in $names; do
    eval "wait \$make_$(echo "$name" | tr - _)" || { echo "root $name could not be made (see $cache/$name.log)" >&2; made=false; }
  done
  exec 9>&-
  $made
}
