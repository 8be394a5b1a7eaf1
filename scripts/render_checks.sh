# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# What the package checks (scripts/check_packages.sh, scripts/check_roots.sh) share; sourced.

# A WAV file's sample data: libsndfile stamps float files with the time of writing.
sample_digest() {
  offset=$(grep -obUa data "$1" | head -n 1 | cut -d: -f1)
  tail -c +$((offset + 9)) "$1" | sha256sum | cut -d' ' -f1
}

# The release build's demo loop at another tempo and block size, into float samples:
# render_float INPUT OUT PLUGIN HOST...
render_float() {
  float_input=$1 float_output=$2 float_plugin=$3
  shift 3
  "$@" render "$float_input" "$float_output" --plugin "$float_plugin" --bits float \
    --tempo 131 --block 300 --set rate=1/8T --set shape=Swell --set "W1 Threshold=-9" --set phase=30
}
