#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes sure the Debian packages that the three builds and their tests need are here, or
# those named as arguments (without the foreign architectures): installs the missing ones
# when run as root, otherwise names them and stops.
set -eu

build_packages="cmake make g++ binutils g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user googletest locales
  libsndfile1-dev libcli11-dev nlohmann-json3-dev lsp-plugins-vst lv2-dev sordi liblilv-dev lilv-utils serdi
  libbenchmark-dev valgrind zam-plugins x42-plugins clang-14 libclang-rt-14-dev
  build-essential debhelper help2man lintian debootstrap qemu-user-static ardour qtractor sox libcairo2-dev
  libx11-dev libxtst-dev xvfb xdotool x11-utils x11-apps jalv jackd2"

# Libraries that the ARM builds link come from Debian's multiarch packages of the target.
foreign_architectures="arm64 armhf"
foreign_packages="libsndfile1-dev:arm64 libsndfile1-dev:armhf liblilv-dev:arm64 liblilv-dev:armhf
  lv2-dev:arm64 lv2-dev:armhf libcairo2-dev:arm64 libcairo2-dev:armhf libx11-dev:arm64 libx11-dev:armhf"

if [ $# -gt 0 ]; then
  packages="$*"
  foreign_architectures=""
  foreign_packages=""
else
  packages=$build_packages
fi

missing_architectures=""
for architecture in $foreign_architectures; do
  dpkg --print-foreign-architectures | grep -qx "$architecture" || missing_architectures="$missing_architectures $architecture"
done

missing=""
for package in $packages $foreign_packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && [ -z "$missing_architectures" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  for architecture in $missing_architectures; do
    echo "Adding Debian architecture $architecture"
    dpkg --add-architecture "$architecture"
  done
  echo "Installing missing packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
  exit 0
fi

echo "Missing Debian packages:$missing" >&2
echo "Install them as root, then run this command again:" >&2
for architecture in $missing_architectures; do
  echo "  sudo dpkg --add-architecture $architecture" >&2
done
[ -n "$missing_architectures" ] && echo "  sudo apt-get update" >&2
echo "  sudo apt-get install -y$missing" >&2
exit 1
