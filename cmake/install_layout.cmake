# SPDX-License-Identifier: MIT
# Where `cmake --install` puts the products, and under which names.
# - dist: one flat folder for the README's commands, every target's files side by side, so
#   the names carry the target (hollowtide-arm64.so, lv2/arm64/hollowtide.lv2/,
#   clap/arm64/hollowtide.clap, hollowtide-host-arm64); the VST 3 bundle is one for all
#   targets, hollowtide.vst3/, each target's library in the folder of its architecture.
# - debian: the places that Debian's hosts search under the prefix (/usr), one target per
#   package, so the names are the plain ones (lib/vst/hollowtide.so, lib/lv2/hollowtide.lv2/,
#   lib/vst3/hollowtide.vst3/, lib/clap/hollowtide.clap, bin/hollowtide-host and its manual
#   page).
set(HOLLOWTIDE_INSTALL_LAYOUT dist CACHE STRING "Install layout: dist (flat, for the README's commands) or debian (for the packages)")
set_property(CACHE HOLLOWTIDE_INSTALL_LAYOUT PROPERTY STRINGS dist debian)

if(HOLLOWTIDE_INSTALL_LAYOUT STREQUAL "dist")
  set(HOLLOWTIDE_VST_LIBRARY_NAME hollowtide-${HOLLOWTIDE_TARGET_NAME})
  set(HOLLOWTIDE_HOST_NAME hollowtide-host)
  # The native host keeps the plain name; the ARM ones sit beside it.
  if(CMAKE_CROSSCOMPILING)
    set(HOLLOWTIDE_HOST_NAME hollowtide-host-${HOLLOWTIDE_TARGET_NAME})
  endif()
  set(HOLLOWTIDE_INSTALL_VST_DIR .)
  set(HOLLOWTIDE_INSTALL_LV2_DIR lv2/${HOLLOWTIDE_TARGET_NAME}/hollowtide.lv2)
  set(HOLLOWTIDE_INSTALL_CLAP_DIR clap/${HOLLOWTIDE_TARGET_NAME})
  set(HOLLOWTIDE_INSTALL_VST3_DIR hollowtide.vst3)
  set(HOLLOWTIDE_INSTALL_BIN_DIR .)
elseif(HOLLOWTIDE_INSTALL_LAYOUT STREQUAL "debian")
  include(GNUInstallDirs)
  set(HOLLOWTIDE_VST_LIBRARY_NAME hollowtide)
  set(HOLLOWTIDE_HOST_NAME hollowtide-host)
  # Plug-in folders are not multiarch: hosts look in lib/vst, lib/lv2 and lib/clap alone.
  set(HOLLOWTIDE_INSTALL_VST_DIR lib/vst)
  set(HOLLOWTIDE_INSTALL_LV2_DIR lib/lv2/hollowtide.lv2)
  set(HOLLOWTIDE_INSTALL_CLAP_DIR lib/clap)
  set(HOLLOWTIDE_INSTALL_VST3_DIR lib/vst3/hollowtide.vst3)
  set(HOLLOWTIDE_INSTALL_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(HOLLOWTIDE_INSTALL_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man1)
  set(HOLLOWTIDE_INSTALL_PRESETS_DIR ${CMAKE_INSTALL_DATADIR}/hollowtide/presets)
else()
  message(FATAL_ERROR "HOLLOWTIDE_INSTALL_LAYOUT is '${HOLLOWTIDE_INSTALL_LAYOUT}': use dist or debian")
endif()
