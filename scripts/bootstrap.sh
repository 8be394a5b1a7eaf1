#!/bin/sh
# Makes sure the Debian packages that the three builds and their tests need are here:
# installs the missing ones when run as root, otherwise names them and stops.
set -eu

packages="cmake make g++ binutils g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user googletest locales"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
  exit 0
fi

echo "Missing Debian packages:$missing" >&2
echo "Install them as root, then run this command again:" >&2
echo "  sudo apt-get install -y$missing" >&2
exit 1
