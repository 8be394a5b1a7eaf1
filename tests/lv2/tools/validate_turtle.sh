#!/bin/sh
# SPDX-License-Identifier: MIT
# Debian's LV2 validator on every Turtle file of a bundle: no error and no warning.
set -u
bundle=$1
validate=${2:-lv2_validate}
report=$("$validate" "$bundle"/*.ttl 2>&1)
status=$?
printf '%s\n' "$report"
[ "$status" -eq 0 ] || exit 1
printf '%s\n' "$report" | grep -q '^Found 0 errors' || exit 1
! printf '%s\n' "$report" | grep -q -E '^(error|warning)'
