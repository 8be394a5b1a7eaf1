#!/bin/sh
# SPDX-License-Identifier: MIT
# help2man runs this as the program that it documents: `manual_help.sh 'HOST' --help`
# prints HOST's --help-all with every command under a heading of its own (a line "name:"
# over indented text) in a section COMMANDS; `manual_help.sh 'HOST' --version` is HOST's.
set -eu
host=$1
if [ "$2" != "--help" ]; then
  # shellcheck disable=SC2086
  exec $host "$2"
fi
# shellcheck disable=SC2086
$host --help-all | sed -e 's/^Subcommands:$/*Commands*/' -e 's/^\([a-z][a-z-]*\)$/\1:/' \
  -e 's/^  \(Options\|Positionals\):$/\n&/'
