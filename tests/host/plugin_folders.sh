#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command where the system's plug-in folders (/usr/lib/lv2, /usr/local/lib/lv2,
# /usr/lib/vst, /usr/local/lib/vst, /usr/lib/vst3, /usr/local/lib/vst3, /usr/lib/clap,
# /usr/local/lib/clap) hold only Debian's LV2 core bundles (lv2-dev) and the peers named,
# whatever else is installed on the machine: in a mount namespace of its own, where each
# folder is an empty tmpfs with links to those in it. The command takes over this process
# (exec), so its process id is the one its caller started. Without the right to make a mount
# namespace the command runs on the machine's folders as they are.
#   plugin_folders.sh [PEER...] -- COMMAND [ARGUMENT...]
set -eu
if [ "$1" != --inside ]; then
  if unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private sh "$0" --inside "$@"
  fi
  while [ "$1" != -- ]; do shift; done
  shift
  exec "$@"
fi
shift

# The folders as installed stay in sight under a folder that holds only mount points, so
# that the empty folders can link to what they keep. (It runs few programs: every host
# that a test starts passes through here.)
installed=${TMPDIR:-/tmp}/hollowtide-installed-plugin-folders
for folder in /usr/lib/lv2 /usr/local/lib/lv2 /usr/lib/vst /usr/local/lib/vst /usr/lib/vst3 /usr/local/lib/vst3 /usr/lib/clap /usr/local/lib/clap; do
  [ -d "$folder" ] || continue
  [ -d "$installed$folder" ] || mkdir -p "$installed$folder"
  mount --bind "$folder" "$installed$folder"
  mount -t tmpfs -o size=64k,mode=0755 tmpfs "$folder"
done
core_bundles=
for path in $(dpkg-query -L "lv2-dev:$(dpkg --print-architecture)" 2>/dev/null); do
  case $path in
    /usr/lib/lv2/*/*) ;;
    /usr/lib/lv2/*.lv2) core_bundles="$core_bundles $installed$path" ;;
  esac
done
[ -z "$core_bundles" ] || ln -s $core_bundles /usr/lib/lv2/
while [ "$1" != -- ]; do  # a peer: a bundle folder or a library, where it is installed
  if [ -e "$installed$1" ]; then
    [ -d "${1%/*}" ] || mkdir -p "${1%/*}"
    ln -s "$installed$1" "$1"
  fi
  shift
done
shift
exec "$@"
