# SPDX-License-Identifier: MIT
# Hostile LV2 plug-ins of our own making: bundles written here (a manifest.ttl and a
# plugin.ttl each) around small libraries built from fixtures/lv2/hostile_lv2.cpp, one per
# way of breaking the rules, and what the host must do with each, checked as the VST 2.x
# ones in command_line_checks.cmake are.
set(LV2_HOSTILE_ROOT ${CMAKE_CURRENT_BINARY_DIR}/lv2_hostile)
set(LV2_HOSTILE_URI urn:hollowtide-test:hostile)

# name, then what it is compiled with
set(LV2_HOSTILE_LIBRARIES
  "passthrough|HOSTILE_CHANNELS=2"
  "no_channels|HOSTILE_CHANNELS=0"
  "sixty_four_channels|HOSTILE_CHANNELS=64"
  "no_descriptor|HOSTILE_NO_DESCRIPTOR"
  "null_instance|HOSTILE_NULL_INSTANCE"
  "crash_in_instantiate|HOSTILE_CRASH_IN_INSTANTIATE"
  "crash_in_run|HOSTILE_CRASH_IN_RUN"
  "latency_nan|HOSTILE_LATENCY=std::numeric_limits<float>::quiet_NaN()"
  "latency_negative|HOSTILE_LATENCY=-64.0f"
  "latency_huge|HOSTILE_LATENCY=1e9f")
foreach(library IN LISTS LV2_HOSTILE_LIBRARIES)
  string(REPLACE "|" ";" fields "${library}")
  list(GET fields 0 name)
  list(GET fields 1 definition)
  add_library(lv2_hostile_${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/lv2/hostile_lv2.cpp)
  hollowtide_use_multiarch_headers(lv2_hostile_${name})
  target_compile_definitions(lv2_hostile_${name} PRIVATE "${definition}")
  set_target_properties(lv2_hostile_${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY ${LV2_HOSTILE_ROOT}/binaries)
  list(APPEND LV2_HOSTILE_TARGETS lv2_hostile_${name})
endforeach()
# The start of a shared library's header for RISC-V, a processor no tree builds for.
add_custom_command(OUTPUT ${LV2_HOSTILE_ROOT}/binaries/foreign.so
  COMMAND sh -c "printf '\\177ELF\\002\\001\\001\\000\\000\\000\\000\\000\\000\\000\\000\\000\\003\\000\\363\\000\\001\\000\\000\\000' >'${LV2_HOSTILE_ROOT}/binaries/foreign.so'"
  VERBATIM)
add_custom_target(lv2_hostile_bundles ALL DEPENDS ${LV2_HOSTILE_TARGETS} ${LV2_HOSTILE_ROOT}/binaries/foreign.so)

# Writes the bundle NAME.lv2 for the library BINARY (its path from the bundle): CHANNELS audio
# inputs and outputs, then the control input "gain" (GAIN: more of its Turtle, RANGE=...
# for other range properties, or INDEX=N for another index) and the latency output; EXTRA
# is Turtle after the ports.
function(lv2_hostile_bundle name binary channels gain extra)
  set(ports "")
  set(index 0)
  foreach(direction Input Output)
    if(channels EQUAL 0)
      break()
    endif()
    foreach(channel RANGE 1 ${channels})
      string(APPEND ports "  lv2:port [ a lv2:${direction}Port , lv2:AudioPort ; lv2:index ${index} ;\n"
                          "             lv2:symbol \"${direction}_${channel}\" ; lv2:name \"${direction} ${channel}\" ] ;\n")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set(gain_index ${index})
  set(range "lv2:default 1.0 ; lv2:minimum 0.0 ; lv2:maximum 2.0")
  if(gain MATCHES "^INDEX=(.*)$")
    set(gain_index ${CMAKE_MATCH_1})
  elseif(gain MATCHES "^RANGE=(.*)$")
    set(range "${CMAKE_MATCH_1}")
  else()
    string(APPEND range "${gain}")
  endif()
  math(EXPR latency_index "${index} + 1")
  string(APPEND ports
    "  lv2:port [ a lv2:InputPort , lv2:ControlPort ; lv2:index ${gain_index} ; lv2:symbol \"gain\" ; lv2:name \"Gain\" ;\n"
    "             ${range} ] ;\n"
    "  lv2:port [ a lv2:OutputPort , lv2:ControlPort ; lv2:index ${latency_index} ; lv2:symbol \"latency\" ;\n"
    "             lv2:name \"Latency\" ; lv2:portProperty lv2:reportsLatency ; lv2:designation lv2:latency ] ")
  set(folder ${LV2_HOSTILE_ROOT}/${name}.lv2)
  file(WRITE ${folder}/manifest.ttl
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "<${LV2_HOSTILE_URI}> a lv2:Plugin ; lv2:binary <${binary}> ; rdfs:seeAlso <plugin.ttl> .\n")
  file(WRITE ${folder}/plugin.ttl
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
    "<${LV2_HOSTILE_URI}> a lv2:Plugin ; doap:name \"Hostile ${name}\" ;\n"
    "${ports}${extra} .\n")
endfunction()

set(SO ${CMAKE_SHARED_MODULE_SUFFIX})
lv2_hostile_bundle(passthrough ../binaries/passthrough${SO} 2 "" "")
lv2_hostile_bundle(syntax_error ../binaries/passthrough${SO} 2 "" "; lv2:port [ a lv2:InputPort lv2:index ]")
lv2_hostile_bundle(missing_binary ../binaries/missing${SO} 2 "" "")
lv2_hostile_bundle(foreign_binary ../binaries/foreign.so 2 "" "")
lv2_hostile_bundle(no_descriptor ../binaries/no_descriptor${SO} 2 "" "")
lv2_hostile_bundle(null_instance ../binaries/null_instance${SO} 2 "" "")
lv2_hostile_bundle(crash_in_instantiate ../binaries/crash_in_instantiate${SO} 2 "" "")
lv2_hostile_bundle(crash_in_run ../binaries/crash_in_run${SO} 2 "" "")
lv2_hostile_bundle(no_channels ../binaries/no_channels${SO} 0 "" "")
lv2_hostile_bundle(sixty_four_channels ../binaries/sixty_four_channels${SO} 64 "" "")
lv2_hostile_bundle(nan_range ../binaries/passthrough${SO} 2
  "RANGE=lv2:default 1.0 ; lv2:minimum \"nan\" ; lv2:maximum \"nan\"" "")
lv2_hostile_bundle(reversed_range ../binaries/passthrough${SO} 2 "RANGE=lv2:default 1.0 ; lv2:minimum 2.0 ; lv2:maximum 0.0" "")
lv2_hostile_bundle(latency_nan ../binaries/latency_nan${SO} 2 "" "")
lv2_hostile_bundle(latency_negative ../binaries/latency_negative${SO} 2 "" "")
lv2_hostile_bundle(latency_huge ../binaries/latency_huge${SO} 2 "" "")
lv2_hostile_bundle(scale_point_without_label ../binaries/passthrough${SO} 2
  "; lv2:scalePoint [ rdf:value 1.0 ]" "")
lv2_hostile_bundle(scale_point_without_value ../binaries/passthrough${SO} 2
  "; lv2:scalePoint [ rdfs:label \"Unity\" ]" "")
lv2_hostile_bundle(huge_index ../binaries/passthrough${SO} 2 "INDEX=4000000000" "")
lv2_hostile_bundle(huge_atom_buffer ../binaries/passthrough${SO} 2 ""
  ";\n  lv2:port [ a lv2:InputPort , atom:AtomPort ; atom:bufferType atom:Sequence ; lv2:index 6 ;\n             lv2:symbol \"events\" ; lv2:name \"Events\" ; rsz:minimumSize 2147483647 ]")
# Bundles that describe one URI, found by a scan of LV2_PATH, each with a binary of its
# own: two in one folder (twins), one in each of two folders (two_folders).
foreach(bundle twins/a twins/b two_folders/first/one two_folders/second/one)
  string(REPLACE "/" "_" target lv2_hostile_${bundle})
  get_filename_component(name ${bundle} NAME)
  add_library(${target} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/lv2/hostile_lv2.cpp)
  hollowtide_use_multiarch_headers(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY ${LV2_HOSTILE_ROOT}/${bundle}.lv2)
  add_dependencies(lv2_hostile_bundles ${target})
  lv2_hostile_bundle(${bundle} ${name}${SO} 2 "" "")
endforeach()

# bundle | command | exit status | standard error | standard output | same audio afterwards
set(LV2_PATTERN "[^ ]*lv2_hostile/")
set(LV2_UNUSABLE "hollowtide-host: ${LV2_HOSTILE_URI} is not a usable LV2 plug-in:")
set(LV2_HOSTILE_CASES
  "passthrough|render|0|nothing|-|song.wav:out.wav"
  "syntax_error|info|3|hollowtide-host: ${LV2_PATTERN}syntax_error.lv2/plugin.ttl is no valid Turtle: line [0-9]+, column [0-9]+: .*|-|-"
  "syntax_error|render|3|hollowtide-host: ${LV2_PATTERN}syntax_error.lv2/plugin.ttl is no valid Turtle: line [0-9]+, column [0-9]+: .*|-|-"
  "missing_binary|render|1|hollowtide-host: cannot open plug-in ${LV2_PATTERN}binaries/missing${SO}: No such file or directory|-|-"
  "foreign_binary|info|3|hollowtide-host: ${LV2_PATTERN}binaries/foreign.so is a library for RISC-V. this host runs on .+: use the host built for that processor|-|-"
  "no_descriptor|render|3|hollowtide-host: ${LV2_PATTERN}binaries/no_descriptor${SO} does not describe ${LV2_HOSTILE_URI}: its lv2_descriptor lists no such plug-in|-|-"
  "null_instance|render|3|hollowtide-host: ${LV2_HOSTILE_URI} could not be instantiated|-|-"
  "crash_in_instantiate|info|139|-|-|-"
  "crash_in_instantiate|render|139|-|-|-"
  "crash_in_run|info|139|-|-|-"
  "crash_in_run|render|139|-|-|-"
  "no_channels|info|0|nothing|.*channels    0 in, 0 out.*|-"
  "no_channels|render|2|hollowtide-host: the plug-in has 0 inputs and 0 outputs: it cannot process a file|-|-"
  "sixty_four_channels|info|0|nothing|.*channels    64 in, 64 out.*|-"
  "sixty_four_channels|render|0|nothing|-|song.wav:out.wav"
  "nan_range|info|0|nothing|.*gain +Gain +- +float +- +1 +1.*|-"
  "nan_range|render|0|nothing|-|song.wav:out.wav"
  "reversed_range|info|0|nothing|.*gain +Gain +- +float +- +1 +1.*|-"
  "reversed_range|render|0|nothing|-|song.wav:out.wav"
  "latency_nan|info|3|${LV2_UNUSABLE} it reports nan frames of latency \\(at most 16777216 make sense\\)|-|-"
  "latency_nan|render|3|${LV2_UNUSABLE} it reports nan frames of latency \\(at most 16777216 make sense\\)|-|-"
  "latency_negative|render|3|${LV2_UNUSABLE} it reports -64 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "latency_huge|info|3|${LV2_UNUSABLE} it reports 1000000000 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "latency_huge|render|3|${LV2_UNUSABLE} it reports 1000000000 frames of latency \\(at most 16777216 make sense\\)|-|-"
  "scale_point_without_label|info|3|${LV2_UNUSABLE} a scale point of its port 'gain' has no rdfs:label|-|-"
  "scale_point_without_value|render|3|${LV2_UNUSABLE} a scale point of its port 'gain' has no rdf:value|-|-"
  "huge_index|info|3|${LV2_UNUSABLE} its port 'gain' has the lv2:index 4000000000, but it has 6 ports|-|-"
  "huge_index|render|3|${LV2_UNUSABLE} its port 'gain' has the lv2:index 4000000000, but it has 6 ports|-|-"
  "huge_atom_buffer|render|3|${LV2_UNUSABLE} its port 'events' asks for an atom buffer of 2147483647 bytes \\(at most 16777216 make sense\\)|-|-")
if(HOST_LV2_SCANS)
  list(APPEND LV2_HOSTILE_CASES
    "twins|info|3|(lilv_world_add_plugin.*)?hollowtide-host: ${LV2_HOSTILE_URI} is described by 2 bundles on the LV2 path, with the binaries ${LV2_PATTERN}twins/[ab].lv2/[ab]${SO}, ${LV2_PATTERN}twins/[ab].lv2/[ab]${SO}: keep one|-|-"
    "two_folders|render|3|(lilv_world_add_plugin.*)?hollowtide-host: ${LV2_HOSTILE_URI} is described by 2 bundles on the LV2 path, with the binaries ${LV2_PATTERN}two_folders/[a-z]+/one.lv2/one${SO}, ${LV2_PATTERN}two_folders/[a-z]+/one.lv2/one${SO}: keep one|-|-")
endif()
foreach(case IN LISTS LV2_HOSTILE_CASES)
  string(REGEX REPLACE "[|].*" "" bundle "${case}")
  set(LV2_HOSTILE_${bundle} ${LV2_HOSTILE_ROOT}/${bundle}.lv2)
endforeach()
# Those by their URI, on a scan of the folders that hold them.
set(LV2_HOSTILE_twins ${LV2_HOSTILE_URI})
set(LV2_HOSTILE_twins_ENVIRONMENT "LV2_PATH=${LV2_HOSTILE_ROOT}/twins")
set(LV2_HOSTILE_two_folders ${LV2_HOSTILE_URI})
set(LV2_HOSTILE_two_folders_ENVIRONMENT
    "LV2_PATH=${LV2_HOSTILE_ROOT}/two_folders/first:${LV2_HOSTILE_ROOT}/two_folders/second")
add_host_cases(HostileLv2Plugin LV2_HOSTILE_ ${LV2_HOSTILE_CASES})
