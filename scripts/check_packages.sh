#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian packages that scripts/package.sh built into dist/packages/ as users meet
# them: lintian; each package's fields and exact file list, NEWS as its upstream changelog,
# the metapackage's dependency on every other package; then, unpacked into a scratch
# root, lilv finding the bundle through LV2_PATH, and hollowtide-host rendering through the
# VST 2.x library and the LV2 bundle of that root, the arm64 and armhf ones under qemu-user,
# to the same bits as the build machine's release build in dist/; and the CLAP library's
# one export and what it needs.
set -eu
cd "$(dirname "$0")/.."
. scripts/render_checks.sh

architectures="amd64 arm64 armhf"
# Every package that debian/control declares; hollowtide, the metapackage, depends on the others.
packages=$(sed -n 's/^Package: //p' debian/control)
version=$(sed -n 's/.*kVersion\(Major\|Minor\|Micro\) = \([0-9]*\);.*/\2/p' effect/version.h | paste -sd.)
scratch=build/packages/check
rm -rf "$scratch"
mkdir -p "$scratch"
checks=0
failures=0
check() {
  checks=$((checks + 1))
  "$@"
}
fail() {
  echo "package check failed: $*" >&2
  failures=$((failures + 1))
}

# How each architecture's programs run here.
emulator() {
  case $1 in
    amd64) ;;
    arm64) echo "qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib" ;;
    armhf) echo "qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib" ;;
  esac
}
# The C library the plug-ins need on every architecture (their libstdc++ and libgcc are
# linked in): glibc 2.29, older than Debian 11's.
plugin_libc=2.29

# The folder of a VST 3 bundle that holds the library of a Debian architecture.
vst3_architecture() {
  case $1 in
    amd64) echo x86_64 ;;
    arm64) echo aarch64 ;;
    armhf) echo armv7l ;;
  esac
}

# The files a package must hold, and none other; the .fxp presets are the ones that the
# package build wrote.
expected_files() {
  package=$1 architecture=$2
  build_tree=build/packages/$architecture/hollowtide-$version/obj-$(dpkg-architecture -a"$architecture" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  case $package in
    hollowtide-lv2)
      for file in hollowtide.so hollowtide.ttl manifest.ttl presets.ttl hollowtide_ui.so editor.ttl; do
        echo "usr/lib/lv2/hollowtide.lv2/$file"
      done ;;
    hollowtide-vst)
      echo usr/lib/vst/hollowtide.so
      for preset in "$build_tree"/presets/*.fxp; do
        [ -f "$preset" ] || continue
        echo "usr/share/hollowtide/presets/${preset##*/}"
      done ;;
    hollowtide-vst3)
      for file in hollowtide.so hollowtide-editor.so; do
        echo "usr/lib/vst3/hollowtide.vst3/Contents/$(vst3_architecture "$architecture")-linux/$file"
      done ;;
    hollowtide-host)
      echo usr/bin/hollowtide-host
      echo usr/share/man/man1/hollowtide-host.1.gz ;;
    hollowtide-clap)
      echo usr/lib/clap/hollowtide.clap
      echo usr/lib/clap/hollowtide-editor.so ;;
  esac
  echo "usr/share/doc/$package/changelog.gz"
  echo "usr/share/doc/$package/changelog.Debian.gz"
  echo "usr/share/doc/$package/copyright"
}

check_files() {
  deb=$1 package=$2 architecture=$3
  expected_files "$package" "$architecture" | sort >"$scratch/$package-$architecture.expected"
  dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort >"$scratch/$package-$architecture.files"
  diff -u "$scratch/$package-$architecture.expected" "$scratch/$package-$architecture.files" >&2 ||
    fail "$deb holds other files than expected (- expected, + found)"
  dpkg-deb --fsys-tarfile "$deb" | tar -x -O "./usr/share/doc/$package/changelog.gz" | zcat | cmp -s - NEWS ||
    fail "$deb: its upstream changelog is not NEWS"
}

# The metapackage depends on every other package of the same version, and on nothing else.
metapackage_depends() {
  for package in $packages; do
    [ "$package" = hollowtide ] || echo "$package (= $version)"
  done | sort | paste -sd, | sed 's/,/, /g'
}

check_fields() {
  deb=$1 package=$2 architecture=$3
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb: Package is not $package"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb: Version is not $version, the one of effect/version.h"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "$deb: Architecture is not $architecture"
  section=sound
  [ "$package" != hollowtide ] || section=metapackages
  [ "$(dpkg-deb -f "$deb" Section)" = "$section" ] || fail "$deb: Section is not $section"
  [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "$deb: no long description"
  depends=$(dpkg-deb -f "$deb" Depends)
  case $package in
    hollowtide-host)
      case $depends in
        *libsndfile1*) ;;
        *) fail "$deb: Depends ($depends) lacks libsndfile1" ;;
      esac ;;
    hollowtide)
      [ "$depends" = "$(metapackage_depends)" ] ||
        fail "$deb: Depends is '$depends', not '$(metapackage_depends)'" ;;
    *)
      [ "$depends" = "libc6 (>= $plugin_libc)" ] ||
        fail "$deb: Depends is '$depends', not 'libc6 (>= $plugin_libc)'" ;;
  esac
  # A package with an editor recommends what the editor needs; a headless install does
  # without it.
  recommends=$(dpkg-deb -f "$deb" Recommends)
  case $package in
    hollowtide-lv2|hollowtide-vst3|hollowtide-clap)
      [ "$recommends" = "libcairo2, libx11-6" ] ||
        fail "$deb: Recommends is '$recommends', not 'libcairo2, libx11-6'" ;;
  esac
}

check_lintian() {
  lintian --fail-on error dist/packages/*.deb >"$scratch/lintian.txt" 2>&1 || {
    cat "$scratch/lintian.txt" >&2
    fail "lintian reports errors"
  }
  for tag in $(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$scratch/lintian.txt" | sort -u); do
    grep -q "\`$tag\`" docs/building.md || fail "lintian warns '$tag', which docs/building.md does not list among the warnings kept"
  done
}

# The LV2 bundle as a user's lilv sees it: lv2ls and lv2info through LV2_PATH, which takes
# absolute folders only, and an offline render with lv2apply.
check_lv2() {
  root=$(realpath "$1")
  ls=$(LV2_PATH=$root/usr/lib/lv2 lv2ls) || true
  [ "$ls" = urn:lorvane:hollowtide ] || fail "lv2ls through the package's LV2_PATH lists '$ls'"
  LV2_PATH=$root/usr/lib/lv2 lv2info urn:lorvane:hollowtide >"$scratch/lv2info.txt" ||
    fail "lv2info does not describe the packaged plug-in"
  grep -q "Binary: *file://$root/usr/lib/lv2/hollowtide.lv2/hollowtide.so" "$scratch/lv2info.txt" ||
    fail "lv2info does not find the library in the package's bundle"
  # One table gives the presets of both formats.
  presets=$(sed -n '/^\tPresets:/,/^$/{/^\t  /p}' "$scratch/lv2info.txt" | wc -l)
  fxp=$(find "$root/usr/share/hollowtide/presets" -name '*.fxp' | wc -l)
  [ "$presets" -gt 0 ] && [ "$presets" -eq "$fxp" ] ||
    fail "lv2info lists $presets presets, the VST 2.x package ships $fxp"
  LV2_PATH=$root/usr/lib/lv2 lv2apply -i "$scratch/demo-dist/input.wav" -o "$scratch/lv2apply.wav" \
    urn:lorvane:hollowtide >"$scratch/lv2apply.log" 2>&1 && [ -s "$scratch/lv2apply.wav" ] ||
    fail "lv2apply does not render through the packaged bundle: $(cat "$scratch/lv2apply.log")"
}

# The demo (three settings, 24-bit), a render of the release build's demo loop at another
# tempo and block size into float samples, and one with a factory preset that the host
# finds by its name among the installed ones, through one host and VST 2.x library.
render() {
  name=$1 plugin=$2
  shift 2
  "$@" demo "$scratch/demo-$name" --plugin "$plugin" >/dev/null || return 1
  render_float "$scratch/demo-dist/input.wav" "$scratch/render-$name.wav" "$plugin" "$@" >>"$scratch/renders.log" 2>&1 ||
    return 1
  "$@" render "$scratch/demo-dist/input.wav" "$scratch/preset-$name.wav" --plugin "$plugin" --bits float \
    --preset "Triplet Stutter" >>"$scratch/renders.log" 2>&1 || return 1
  for file in "$scratch/demo-$name"/*.wav "$scratch/render-$name.wav" "$scratch/preset-$name.wav"; do
    sample_digest "$file"
  done >"$scratch/digests-$name"
}

# The manual page is the packaged program's: its version, and a section for every command
# that its --help lists.
check_manual() {
  architecture=$1 root=$scratch/root-$1
  manual=$root/usr/share/man/man1/hollowtide-host.1.gz
  zcat "$manual" | grep -q "^\.TH HOLLOWTIDE-HOST \"1\" .* \"hollowtide-host $version\"" ||
    fail "$architecture: the manual page is not that of hollowtide-host $version"
  ! zcat "$manual" | grep -q "$(pwd)" || fail "$architecture: the manual page names the build's folders"
  # shellcheck disable=SC2046
  commands=$($(emulator "$architecture") "$root/usr/bin/hollowtide-host" --help |
             sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
  [ -n "$commands" ] || fail "$architecture: the packaged hollowtide-host's --help lists no command"
  for command in $commands; do
    zcat "$manual" | grep -qx "\.SS \"$command:\"" || fail "$architecture: the manual page has no section for '$command'"
  done
}

# The objdump that reads an architecture's code, for the library check's NEON rule.
target_objdump() {
  case "$1" in
    armhf) echo arm-linux-gnueabihf-objdump ;;
    arm64) echo aarch64-linux-gnu-objdump ;;
    *) echo objdump ;;
  esac
}

# The packaged VST 3 library, in the folder of its architecture, exports its entry points
# alone and needs what the other plug-ins need.
check_vst3() {
  architecture=$1
  library=$scratch/root-$architecture/usr/lib/vst3/hollowtide.vst3/Contents/$(vst3_architecture "$architecture")-linux/hollowtide.so
  sh tests/check_library.sh "$library" "GetPluginFactory ModuleEntry ModuleExit" "$(target_objdump "$architecture")" >/dev/null ||
    fail "$architecture: the packaged VST 3 library does not export its entry points alone or needs more"
}

check_renders() {
  architecture=$1 root=$scratch/root-$1
  # shellcheck disable=SC2046
  $(emulator "$architecture") "$root/usr/bin/hollowtide-host" --version | grep -qx "hollowtide-host $version" ||
    fail "$architecture: the packaged hollowtide-host does not run or is not version $version"
  # Named by no option, the plug-in is the installed one: VST_PATH stands for /usr/lib/vst.
  # shellcheck disable=SC2046
  VST_PATH=$(realpath "$root/usr/lib/vst") $(emulator "$architecture") "$root/usr/bin/hollowtide-host" info |
    head -n 1 | grep -qx "HOLLOW TIDE by Lorvane ($(realpath "$root/usr/lib/vst/hollowtide.so"))" ||
    fail "$architecture: the packaged hollowtide-host does not find the packaged plug-in by itself"
  # shellcheck disable=SC2046
  render "$architecture" "$root/usr/lib/vst/hollowtide.so" $(emulator "$architecture") "$root/usr/bin/hollowtide-host" ||
    fail "$architecture: the packaged hollowtide-host does not render through the packaged plug-in (see $scratch/renders.log)"
  cmp -s "$scratch/digests-dist" "$scratch/digests-$architecture" ||
    fail "$architecture: the packaged plug-in's output differs from the build machine's release build"
  # The LV2 bundle from the same root, through lilv, gives the VST 2.x build's bits.
  # shellcheck disable=SC2046
  render_float "$scratch/demo-dist/input.wav" "$scratch/lv2-$architecture.wav" \
    "$(realpath "$root/usr/lib/lv2/hollowtide.lv2")" $(emulator "$architecture") "$root/usr/bin/hollowtide-host" \
    >>"$scratch/renders.log" 2>&1 &&
    [ "$(sample_digest "$scratch/lv2-$architecture.wav")" = "$(sample_digest "$scratch/render-dist.wav")" ] ||
    fail "$architecture: the packaged LV2 bundle does not render the VST 2.x build's bits"
}

# The CLAP plug-in as packaged: its one entry point, what it needs, its target.
check_clap() {
  packaged=$scratch/root-$1/usr/lib/clap/hollowtide.clap
  report=$(sh tests/check_library.sh "$packaged" clap_entry "$(target_objdump "$1")") || fail "$1: $report"
}

for file in dist/hollowtide-host "dist/hollowtide-$(uname -m).so"; do
  [ -f "$file" ] || { echo "package check: $file is missing; build and install the native release first" >&2; exit 1; }
done
render dist "dist/hollowtide-$(uname -m).so" dist/hollowtide-host ||
  { echo "package check: the release build in dist/ does not render" >&2; exit 1; }

check check_lintian
for architecture in $architectures; do
  for package in $packages; do
    deb=dist/packages/${package}_${version}_$architecture.deb
    if [ ! -f "$deb" ]; then
      fail "$deb is missing"
      continue
    fi
    check check_fields "$deb" "$package" "$architecture"
    check check_files "$deb" "$package" "$architecture"
    dpkg-deb -x "$deb" "$scratch/root-$architecture"
  done
  check check_manual "$architecture"
  check check_vst3 "$architecture"
  check check_renders "$architecture"
  check check_clap "$architecture"
done
check check_lv2 "$scratch/root-amd64"

if [ "$failures" -gt 0 ]; then
  echo "Packages: $failures failures in $checks checks" >&2
  exit 1
fi
echo "Packages: all $checks checks passed (lintian, fields, files, changelogs, lilv, renders on amd64, arm64 and armhf)"
