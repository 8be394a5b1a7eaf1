#!/bin/sh
# SPDX-License-Identifier: MIT
# A host finds one symbol in the plug-in (VSTPluginMain, or the entries named, separated by
# spaces, as the second argument), and the plug-in needs nothing a bare ARM board lacks: the
# C, math, thread and dynamic-loader libraries only.
set -eu
lib=$1
entry=$(echo "${2:-VSTPluginMain}" | tr ' ' '\n' | sort -u)
status=0

exports=$(readelf --dyn-syms --wide "$lib" |
          awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $8 != "" && $4 != "SECTION" && $4 != "FILE" { print $8 }' |
          sed 's/@.*//' | sort -u)
if [ "$exports" != "$entry" ]; then
  echo "exported symbols are not $entry alone:"; echo "$exports"; status=1
fi

needed=$(readelf --dynamic --wide "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for n in $needed; do
  case "$n" in
    libc.so.*|libm.so.*|libpthread.so.*|libdl.so.*|ld-linux*.so.*) ;;
    *) echo "unexpected NEEDED entry: $n"; status=1 ;;
  esac
done
# A 32-bit ARM build must load on every armhf board: ARMv7-A, VFPv3-D16, hard-float calls,
# and no NEON.
if readelf -h "$lib" | grep -q "Machine: *ARM$"; then
  attributes=$(readelf -A "$lib")
  for wanted in "Tag_CPU_arch: v7" "Tag_FP_arch: VFPv3-D16" "Tag_ABI_VFP_args: VFP registers"; do
    echo "$attributes" | grep -q "$wanted\$" || { echo "missing ARM attribute: $wanted"; status=1; }
  done
  if echo "$attributes" | grep -q "Tag_Advanced_SIMD_arch"; then
    echo "uses Advanced SIMD, which not every armhf board has"; status=1
  fi
  readelf -h "$lib" | grep -q "hard-float ABI" || { echo "not the hard-float ABI"; status=1; }
fi

[ $status -eq 0 ] && echo "$lib: exports $(echo $entry) alone; needs $(echo $needed); fits its target"
exit $status
