#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every libFuzzer target of build/fuzz for the given number of seconds (default 15),
# side by side, each from the seed corpus in tests/fuzz/corpus/<target>. What a run finds
# new goes into build/fuzz/corpus/<target>, never into the repository's seeds.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-15}
targets="set_chunk string_to_parameter tool_requests session lv2_instance lv2_transport program_file host_settings
state_files lv2_state_files vst3_state_files clap_instance vst3_process"
for target in $targets; do
  work="build/fuzz/corpus/$target"
  mkdir -p "$work"
  ( if "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
         -print_final_stats=1 -artifact_prefix="build/fuzz/$target-" "$work" "tests/fuzz/corpus/$target" \
         >"build/fuzz/$target.log" 2>&1; then
      echo 0 >"build/fuzz/$target.status"
    else
      echo 1 >"build/fuzz/$target.status"
    fi ) &
done
wait
status=0
for target in $targets; do
  echo "--- fuzz_$target for ${seconds}s"
  if [ "$(cat "build/fuzz/$target.status")" != 0 ]; then
    tail -n 40 "build/fuzz/$target.log"
    status=1
  fi
  grep -E "^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|cov:" "build/fuzz/$target.log" | tail -n 2
done
exit $status
