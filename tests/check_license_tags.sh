#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source, build and script file of the project carries the license's SPDX tag in
# its first two lines (the second where the first is a #! line).
set -eu
cd "$1"
files=$(find . \( -path ./build -o -path ./dist -o -path ./.git -o -path './obj-*' -o -path ./debian \) -prune -o \
             -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.c' -o -name '*.sh' -o -name '*.py' -o -name '*.lua' \
                        -o -name '*.cmake' -o -name '*.map' -o -name CMakeLists.txt -o -name Makefile -o -path ./.ci/run \) \
             -print)
[ -f debian/rules ] && files="$files debian/rules"
missing=""
for file in $files; do
  head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT' || missing="$missing $file"
done
if [ -n "$missing" ]; then
  echo "files without the SPDX-License-Identifier line:"; printf '%s\n' $missing
  exit 1
fi
