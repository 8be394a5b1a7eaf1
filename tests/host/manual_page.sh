#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page that the build wrote: a NAME line naming every format the host loads, a
# section for every command, EXAMPLES, ENVIRONMENT with every search variable, FILES and
# SEE ALSO, and after each option only what the user types, never the parser's types,
# ranges or relations ("FLOAT:FLOAT in [1 - 999]", "TEXT ... REQUIRED", "Excludes:").
#   manual_page.sh MANUAL
set -u
manual=$1
failed=0
fail() {
  printf "%s: %s\n" "$manual" "$*" >&2
  failed=1
}
grep -q '^hollowtide-host \\- render audio files through VST 2\.x, LV2, VST 3 and CLAP plug-ins' "$manual" ||
  fail "the NAME line does not name VST 2.x, LV2, VST 3 and CLAP"
for section in EXAMPLES ENVIRONMENT FILES '"SEE ALSO"'; do
  grep -qx "\.SH $section" "$manual" || fail "no section $section"
done
for command in info render demo bench; do
  grep -qx "\.SS \"$command:\"" "$manual" || fail "no section for the command $command"
done
environment=$(sed -n '/^\.SH ENVIRONMENT$/,/^\.SH /p' "$manual")
for variable in VST_PATH VST3_PATH CLAP_PATH LV2_PATH; do
  printf '%s\n' "$environment" | grep -qx "\.B $variable" || fail "ENVIRONMENT does not name $variable"
done
# An option's line: \fB\-\-NAME\fR and what follows it.
noise=$(grep '^\\fB\\-' "$manual" | grep -E '(TEXT|FLOAT|U?INT|NUMBER|REQUIRED|Excludes|Needs)|in \[| \.\.\.| x [0-9]')
[ -z "$noise" ] || fail "parser noise after options: $noise"
exit $failed
