#!/bin/sh
# A host finds one symbol in the plug-in, and the plug-in needs nothing a bare ARM
# board lacks: the C, math, thread and dynamic-loader libraries only.
set -eu
lib=$1
status=0

exports=$(readelf --dyn-syms --wide "$lib" |
          awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $8 != "" && $4 != "SECTION" && $4 != "FILE" { print $8 }' |
          sed 's/@.*//' | sort -u)
if [ "$exports" != "VSTPluginMain" ]; then
  echo "exported symbols are not VSTPluginMain alone:"; echo "$exports"; status=1
fi

needed=$(readelf --dynamic --wide "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for n in $needed; do
  case "$n" in
    libc.so.*|libm.so.*|libpthread.so.*|libdl.so.*|ld-linux*.so.*) ;;
    *) echo "unexpected NEEDED entry: $n"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "$lib: exports VSTPluginMain alone; needs $(echo $needed)"
exit $status
