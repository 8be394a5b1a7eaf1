# SPDX-License-Identifier: MIT
# Checks of the built hollowtide-host that CTest starts one process each, by scripts on
# the build machine: hostile plug-ins of our own making, one library per way of breaking
# the rules, and the README's examples.
find_library(SNDFILE_FOR_TOOLS sndfile REQUIRED)
add_executable(host_audio_tool ${CMAKE_CURRENT_LIST_DIR}/tools/audio_tool.cpp)
hollowtide_flags(host_audio_tool)
hollowtide_use_multiarch_headers(host_audio_tool)
target_link_libraries(host_audio_tool PRIVATE ${SNDFILE_FOR_TOOLS} m)

string(JOIN " " HOST_CHECK_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
# The host sees none of the machine's plug-ins (see tests/CMakeLists.txt); the README's
# examples see Debian's x42-dpl alone.
set(PLUGIN_FOLDERS "sh ${CMAKE_CURRENT_LIST_DIR}/plugin_folders.sh")
set(HOST_CHECK_SETTINGS
  "HOME=${HOST_PROGRAM_HOME}" "LV2_PATH=" "VST_PATH=" "CLAP_PATH="
  "AUDIO_TOOL=${HOST_CHECK_EMULATOR} $<TARGET_FILE:host_audio_tool>"
  # A plug-in's deliberate crash is the signal itself, not an AddressSanitizer report.
  "ASAN_OPTIONS=handle_segv=0:detect_leaks=0")
set(HOST_CHECK_ENVIRONMENT ${HOST_CHECK_SETTINGS}
  "HOST_RUN=${PLUGIN_FOLDERS} -- ${HOST_CHECK_EMULATOR} $<TARGET_FILE:hollowtide-host>")
set(README_ENVIRONMENT ${HOST_CHECK_SETTINGS}
  "HOST_RUN=${PLUGIN_FOLDERS} /usr/lib/lv2/dpl.lv2 -- ${HOST_CHECK_EMULATOR} $<TARGET_FILE:hollowtide-host>")

# name, then what it is compiled with
set(HOSTILE_PLUGINS
  "crash_in_entry|HOSTILE_CRASH_IN_ENTRY"
  "abort_in_entry|HOSTILE_ABORT_IN_ENTRY"
  "bad_magic|HOSTILE_BAD_MAGIC"
  "no_channels|HOSTILE_CHANNELS=0"
  "sixty_four_channels|HOSTILE_CHANNELS=64"
  "billion_parameters|HOSTILE_PARAMETERS=1<<30"
  "negative_parameters|HOSTILE_PARAMETERS=-5"
  "billion_programs|HOSTILE_PROGRAMS=1<<30"
  "thousands_of_channels|HOSTILE_CHANNELS=5000"
  "hours_of_latency|HOSTILE_LATENCY=1<<30"
  "latency_after_first_block|HOSTILE_LATENCY_AFTER_FIRST_BLOCK=1<<30"
  "no_process_replacing|HOSTILE_NO_PROCESS_REPLACING"
  "overlong_names|HOSTILE_OVERLONG_NAMES"
  "crash_on_load|HOSTILE_CRASH_ON_LOAD"
  "hang_in_entry|HOSTILE_HANG_IN_ENTRY"
  "exit_in_entry|HOSTILE_EXIT_IN_ENTRY"
  "junk_output|HOSTILE_JUNK_OUTPUT"
  "escape_names|HOSTILE_ESCAPE_NAMES")
foreach(plugin IN LISTS HOSTILE_PLUGINS)
  string(REPLACE "|" ";" fields "${plugin}")
  list(GET fields 0 name)
  list(GET fields 1 definition)
  add_library(hostile_${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/hostile_plugin.cpp)
  target_include_directories(hostile_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(hostile_${name} PRIVATE "${definition}")
  set_target_properties(hostile_${name} PROPERTIES PREFIX "" OUTPUT_NAME hostile_${name})
  set(HOSTILE_${name} $<TARGET_FILE:hostile_${name}>)
  list(APPEND HOSTILE_TARGETS hostile_${name})
endforeach()
set(HOSTILE_null_effect $<TARGET_FILE:null_effect_fixture>)

# plug-in | command | exit status | standard error | standard output | same audio afterwards
set(PATH_PATTERN "[^ ]*hostile_[a-z_]*\\.so")
set(HOSTILE_CASES
  "crash_in_entry|info|139|-|-|-"
  "crash_in_entry|render|139|-|-|-"
  "abort_in_entry|info|134|-|-|-"
  "abort_in_entry|render|134|-|-|-"
  "null_effect|info|3|hollowtide-host: .*null_effect.so is not a VST 2.x plug-in: VSTPluginMain made no effect|-|-"
  "null_effect|render|3|hollowtide-host: .*null_effect.so is not a VST 2.x plug-in: VSTPluginMain made no effect|-|-"
  "bad_magic|info|3|hollowtide-host: ${PATH_PATTERN} is not a VST 2.x plug-in: its effect record has no 'VstP' mark|-|-"
  "bad_magic|render|3|hollowtide-host: ${PATH_PATTERN} is not a VST 2.x plug-in: its effect record has no 'VstP' mark|-|-"
  "no_channels|info|0|nothing|.*channels    0 in, 0 out.*|-"
  "no_channels|render|2|hollowtide-host: the plug-in has 0 inputs and 0 outputs: it cannot process a file|-|-"
  "sixty_four_channels|info|0|nothing|.*channels    64 in, 64 out.*|-"
  "sixty_four_channels|render|0|-|-|song.wav:out.wav"
  "billion_parameters|info|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 1073741824 parameters \\(at most 65536 make sense\\)|-|-"
  "billion_parameters|render|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 1073741824 parameters \\(at most 65536 make sense\\)|-|-"
  "negative_parameters|info|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports -5 parameters \\(at most 65536 make sense\\)|-|-"
  "negative_parameters|render|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports -5 parameters \\(at most 65536 make sense\\)|-|-"
  "billion_programs|info|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 1073741824 programs \\(at most 65536 make sense\\)|-|-"
  "thousands_of_channels|info|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 5000 inputs \\(at most 1024 make sense\\)|-|-"
  "thousands_of_channels|render|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 5000 inputs \\(at most 1024 make sense\\)|-|-"
  "hours_of_latency|info|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 1073741824 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "latency_after_first_block|info|0|nothing|.*latency     0 frames.*|-"
  "latency_after_first_block|render|3|hollowtide-host: ${PATH_PATTERN} is not a usable VST 2.x plug-in: it reports 1073741824 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "no_process_replacing|info|0|nothing|.*features    -.*|-"
  "no_process_replacing|render|3|hollowtide-host: the plug-in cannot process audio|-|-"
  "overlong_names|info|0|nothing|N{32} by N{64} \\(.*  0 +- +N{31} +N{31} +- +0 \\.\\. 1 +- +N{31}|-"
  "overlong_names|render|0|nothing|-|-"
  "escape_names|info|0|nothing|Evil\\\\x1bc\\\\x07 by .* 0 +- +Gain\\\\x1bc .*|-")
# Adds the test PREFIX.PLUG-IN.COMMAND for every case after the prefixes ("plug-in |
# command | exit status | standard error | standard output | same audio afterwards"): the
# host runs with --plugin set to the variable VARIABLE_PREFIX<plug-in>, and with the
# environment in VARIABLE_PREFIX<plug-in>_ENVIRONMENT as well where that is set.
function(add_host_cases prefix variable_prefix)
  foreach(case IN LISTS ARGN)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 plugin)
    list(GET fields 1 command)
    list(GET fields 2 status)
    list(GET fields 3 error)
    list(GET fields 4 output)
    list(GET fields 5 same)
    if(command STREQUAL "render")
      set(arguments render song.wav out.wav --quiet)
    else()
      set(arguments info)
    endif()
    set(environment ${HOST_CHECK_ENVIRONMENT} ${${variable_prefix}${plugin}_ENVIRONMENT})
    add_test(NAME ${prefix}.${plugin}.${command}
             COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/expect_host.sh "${status}" "${error}" "${output}" "${same}"
                     -- ${arguments} --plugin ${${variable_prefix}${plugin}})
    set_tests_properties(${prefix}.${plugin}.${command} PROPERTIES
      ENVIRONMENT "${environment}" LABELS plugin_folders)
  endforeach()
endfunction()
add_host_cases(HostilePlugin HOSTILE_ ${HOSTILE_CASES})
add_custom_target(host_check_programs ALL DEPENDS hollowtide-host host_audio_tool ${HOSTILE_TARGETS} null_effect_fixture)

add_test(NAME ReadmeExamples
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/readme_examples.sh ${PROJECT_SOURCE_DIR}/docs/host.md ${PROJECT_SOURCE_DIR}/README.md)
set_tests_properties(ReadmeExamples PROPERTIES
  ENVIRONMENT "${README_ENVIRONMENT};LIBRARY=$<TARGET_FILE:hollowtide>;LV2_BUNDLE=${HOLLOWTIDE_LV2_BUNDLE};CLAP_FILE=$<TARGET_FILE:hollowtide_clap>;VST3_BUNDLE=${HOLLOWTIDE_VST3_BUNDLE};DEBIAN_PLUGINS=$<NOT:$<BOOL:${CMAKE_CROSSCOMPILING}>>;NAME_LOOKUPS=$<NOT:$<BOOL:${CMAKE_CROSSCOMPILING}>>"
  LABELS plugin_folders)

add_test(NAME HostManualPage COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/manual_page.sh ${HOLLOWTIDE_HOST_MANUAL})

add_test(NAME DefaultPluginOfACopiedHost COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/default_plugin.sh)
set_tests_properties(DefaultPluginOfACopiedHost PROPERTIES
  ENVIRONMENT "HOST=$<TARGET_FILE:hollowtide-host>;EMULATOR=${HOST_CHECK_EMULATOR};LIBRARY=$<TARGET_FILE:hollowtide>;LV2_BUNDLE=${HOLLOWTIDE_LV2_BUNDLE};CLAP_FILE=$<TARGET_FILE:hollowtide_clap>;VST3_BUNDLE=${HOLLOWTIDE_VST3_BUNDLE};LV2_SCANS=${HOST_LV2_SCANS};PLUGIN_FOLDERS=${PLUGIN_FOLDERS}"
  LABELS plugin_folders)
