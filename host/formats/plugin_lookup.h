// SPDX-License-Identifier: MIT
// Which library a command loads: a path as given, a plug-in named by its file or by the
// name it reports, found among the installed ones, or, when none is named, HOLLOW TIDE.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The folders searched for installed VST 2.x plug-ins, in order: those of VST_PATH
// (separated by ':') alone when it is set and not empty, else ~/.vst, /usr/lib/vst,
// /usr/local/lib/vst.
std::vector<std::string> vstFolders();

// A request that holds a '/' or names an existing file is that file. Otherwise it is a
// name, compared without regard to case with each library's file name (with or without
// ".so") in the folders and their subfolders, then with the effect or product name that
// each library for this processor reports, folder by folder: each library is asked in a
// process of its own (plugin_scan.h), and one that crashes, exits or takes more than
// kScanSeconds there is named on standard error and passed over. Throws Failure when two
// libraries of the first folder that has the name answer to it. Nothing when no VST 2.x plug-in answers to it,
// and for a folder or a URI: those are for the LV2 lookup.
std::optional<std::string> findVstPlugin(const std::string& request);

// The library for --plugin REQUEST (a .clap file as it is; a VST 2.x plug-in's name first,
// then a VST 3 bundle's, then a CLAP file's, then an LV2 plug-in's, which must be one
// plug-in's only), or without one (REQUEST empty) the HOLLOW TIDE built with this program
// beside it, then the installed VST 2.x library, then the installed LV2 plug-in (its URI),
// then the installed VST 3 bundle, then the installed CLAP file; throws Failure when there
// is none.
std::string locatePlugin(const std::string& request);

}  // namespace host
