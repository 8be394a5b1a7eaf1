# SPDX-License-Identifier: MIT
# CLAP plug-ins of our own making that are not HOLLOW TIDE, built from
# fixtures/clap_fixture.cpp: a small gain, and one library per way of breaking the rules,
# with what the host must do with each, checked as the VST 2.x ones in
# command_line_checks.cmake are.
set(CLAP_FIXTURE_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/clap_fixtures)
# name, then what it is compiled with
set(CLAP_FIXTURES
  "gain|FIXTURE_GAIN"
  "init_fails|FIXTURE_INIT_FAILS"
  "no_plugin|FIXTURE_NO_PLUGIN"
  "create_fails|FIXTURE_CREATE_FAILS"
  "activate_refused|FIXTURE_ACTIVATE_REFUSED"
  "no_extensions|FIXTURE_NO_EXTENSIONS"
  "process_fails|FIXTURE_PROCESS_FAILS"
  "hours_of_latency|FIXTURE_LATENCY=1u<<30")
foreach(fixture IN LISTS CLAP_FIXTURES)
  string(REPLACE "|" ";" fields "${fixture}")
  list(GET fields 0 name)
  list(GET fields 1 definition)
  add_library(clap_fixture_${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/clap_fixture.cpp)
  target_include_directories(clap_fixture_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(clap_fixture_${name} PRIVATE ${definition})
  set_target_properties(clap_fixture_${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX .clap
                        LIBRARY_OUTPUT_DIRECTORY ${CLAP_FIXTURE_FOLDER})
  set(CLAP_${name} $<TARGET_FILE:clap_fixture_${name}>)
endforeach()

# A text file under a plug-in's name.
file(WRITE ${CLAP_FIXTURE_FOLDER}/not_a_library.clap "clap_entry\n")
set(CLAP_not_a_library ${CLAP_FIXTURE_FOLDER}/not_a_library.clap)

# plug-in | command | exit status | standard error | standard output | same audio afterwards
set(CLAP_PATH_PATTERN "[^ ]*clap_fixtures/[a-z_]*\\.clap")
set(CLAP_UNUSABLE "hollowtide-host: ${CLAP_PATH_PATTERN} is not a usable CLAP plug-in:")
set(CLAP_CASES
  "gain|info|0|nothing|Test Gain by HOLLOW TIDE tests .*features    audio-effect, utility, stereo.*[^0-9]0 +7 +Gain +float +0\\.00 x \\.\\. 2\\.00 x +1\\.00 x +1\\.00 x +automatable|-"
  "gain|render|0|-|-|song.wav:out.wav"
  "not_a_library|info|3|hollowtide-host: ${CLAP_PATH_PATTERN} is not a CLAP plug-in: not a shared library|-|-"
  "init_fails|info|3|${CLAP_UNUSABLE} its entry refused to start \\(init failed\\)|-|-"
  "init_fails|render|3|${CLAP_UNUSABLE} its entry refused to start \\(init failed\\)|-|-"
  "no_plugin|info|3|${CLAP_UNUSABLE} its factory offers no plug-in|-|-"
  "no_plugin|render|3|${CLAP_UNUSABLE} its factory offers no plug-in|-|-"
  "create_fails|info|3|${CLAP_UNUSABLE} its factory made no plug-in|-|-"
  "create_fails|render|3|${CLAP_UNUSABLE} its factory made no plug-in|-|-"
  "activate_refused|info|3|${CLAP_UNUSABLE} it refused to activate at 48000 Hz for blocks of 1 to 512 frames|-|-"
  "activate_refused|render|3|${CLAP_UNUSABLE} it refused to activate at [0-9]+ Hz for blocks of 1 to 512 frames|-|-"
  "no_extensions|info|0|nothing|.*channels    0 in, 0 out.*parameters  0 .*|-"
  "no_extensions|render|2|hollowtide-host: the plug-in has 0 inputs and 0 outputs: it cannot process a file|-|-"
  "hours_of_latency|info|3|${CLAP_UNUSABLE} it reports 1073741824 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "hours_of_latency|render|3|${CLAP_UNUSABLE} it reports 1073741824 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "process_fails|render|1|hollowtide-host: ${CLAP_PATH_PATTERN} failed to process the block at frame 0|-|-")
add_host_cases(ClapPlugin CLAP_ ${CLAP_CASES})
