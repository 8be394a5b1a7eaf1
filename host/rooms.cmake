# SPDX-License-Identifier: MIT
# The host's rooms from the bottom up, each a folder under host/ and a static library that
# links only the rooms before it. Rooms joined by '|' stand side by side: neither includes
# the other. main.cpp, in host/ itself, stands above them all.
# The format rooms read HOLLOW TIDE's own LV2 state through the LV2 room, so it comes first.
set(HOLLOWTIDE_HOST_ROOMS
    text
    output
    audio
    loading
    session
    formats/lv2
    "formats/vst2|formats/vst3|formats/clap"
    formats
    commands)
# The format rooms under formats/ are reached through formats/ alone, which chooses among them.
set(HOLLOWTIDE_HOST_SEALED_ROOMS formats)
# Rooms that know no plug-in format: they include none of the formats' interfaces.
set(HOLLOWTIDE_HOST_NEUTRAL_ROOMS text output audio loading session)
