#!/bin/sh
# SPDX-License-Identifier: MIT
# A host finds its symbols in the plug-in (VSTPluginMain, or the entries named, separated by
# spaces, as the second argument), and the plug-in needs nothing a bare ARM board lacks: the
# C, math, thread and dynamic-loader libraries only, of glibc 2.29 or older (Debian 11 has
# 2.31). An editor's object may need the libraries named, separated by spaces, as the
# fourth argument too (cairo's and X11's), never the C++ runtime.
set -eu
lib=$1
entry=$(echo "${2:-VSTPluginMain}" | tr ' ' '\n' | sort -u)
also_needed=${4:-}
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
    *) case " $also_needed " in
         *" $n "*) ;;
         *) echo "unexpected NEEDED entry: $n"; status=1 ;;
       esac ;;
  esac
done
newest_glibc=2.29
newer_than_allowed() { [ "$(printf '%s\n%s\n' "$1" "$newest_glibc" | sort -V | tail -n 1)" != "$newest_glibc" ]; }
versions=$(readelf --version-info --wide "$lib" | sed -n '/version_r/,$ s/.*Name: GLIBC_\([^ ]*\).*/\1/p' | sort -V -u)
needs=$(echo "$versions" | tail -n 1)
for version in $versions; do
  case "$version" in
    *[!0-9.]*) echo "needs glibc's GLIBC_$version, which no release promises"; status=1 ;;
    *) if newer_than_allowed "$version"; then
         echo "needs glibc $version, newer than $newest_glibc, for:"
         readelf --dyn-syms --wide "$lib" | sed -n "s/.* \([^ @]*\)@GLIBC_$version .*/  \1/p"; status=1
       fi ;;
  esac
done
# A 32-bit ARM build must load and run on every armhf board: ARMv7-A, VFPv3-D16, hard-float
# calls, and no NEON in what every processor runs. The frame loops built for NEON (namespaces
# hollowtide::neon and hollowtide::neon_vfpv4) run only where the loader's hardware
# capabilities name it, so NEON instructions and the registers d16 to d31 may appear in them
# alone, and in the C++ runtime's unwinder routines that save and restore those registers
# (called only for frames that use them). The objdump for ARM is the third argument; a
# stripped library (as packaged) has no functions to tell apart, so there the code is
# left to the check of the build tree's library, built from the same sources.
if readelf -h "$lib" | grep -q "Machine: *ARM$"; then
  attributes=$(readelf -A "$lib")
  for wanted in "Tag_CPU_arch: v7" "Tag_FP_arch: VFPv3-D16" "Tag_ABI_VFP_args: VFP registers"; do
    echo "$attributes" | grep -q "$wanted\$" || { echo "missing ARM attribute: $wanted"; status=1; }
  done
  if echo "$attributes" | grep -q "Tag_Advanced_SIMD_arch"; then
    echo "uses Advanced SIMD, which not every armhf board has"; status=1
  fi
  readelf -h "$lib" | grep -q "hard-float ABI" || { echo "not the hard-float ABI"; status=1; }
  objdump=${3:?the objdump for ARM}
  if readelf --syms --wide "$lib" | grep -q " hollowtide::\| _ZN10hollowtide"; then
  outside=$("$objdump" -d --no-show-raw-insn -C "$lib" | awk -F '\t' '
    /^[0-9a-f]+ <.*>:$/ { function_name = $0; next }
    $2 !~ /^v/ { next }
    function_name ~ /<(float |void |bool |int )?hollowtide::neon(_vfpv4)?::/ { next }
    function_name ~ /<__gnu_Unwind_(Save|Restore)_VFP_D_16_to_31>/ { next }
    $3 ~ /(^|[^a-z0-9_])(q[0-9]+|d(1[6-9]|2[0-9]|3[01]))([^0-9]|$)/ ||
    $2 ~ /^v(ld|st)[1-4]\./ ||
    ($2 !~ /^vcvt/ && $2 ~ /\.(i8|i16|i32|i64|s8|s16|s32|u8|u16|u32|u64|p8)$/) ||
    ($2 ~ /\.f32$/ && $2 !~ /^vcvt/ && $3 ~ /^d/) ||
    ($2 ~ /^vcvt\.(f32\.[su]32|[su]32\.f32)$/ && $3 ~ /^d/) { print "  " function_name " " $2 " " $3 }')
  if [ -n "$outside" ]; then
    echo "NEON or d16 to d31 outside the NEON frame loops:"; echo "$outside" | head -n 20; status=1
  fi
  fi
fi

[ $status -eq 0 ] && echo "$lib: exports $(echo $entry) alone; needs $(echo $needed), glibc $needs; fits its target"
exit $status
