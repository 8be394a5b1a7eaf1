// SPDX-License-Identifier: MIT
// A CLAP plug-in file (X.clap) opened as a host opens it: the ELF checked, the library
// loaded, clap_entry found and initialised (deinitialised again at the end), and the
// plug-in that its factory describes first chosen.
#pragma once

#include <string>
#include <vector>

#include "clap/interface.h"

namespace host {

// True when --plugin names a CLAP plug-in: a file whose name ends in .clap, in any case.
bool namesClapPlugin(const std::string& plugin);

// The folders searched for CLAP plug-ins, in order: those of CLAP_PATH (separated by ':')
// alone when it is set and not empty, else ~/.clap, /usr/local/lib/clap, /usr/lib/clap.
std::vector<std::string> clapFolders();

// The .clap file whose name, with or without .clap, is name in any case, in those folders
// and their subfolders, the first folder first; empty when there is none.
std::string findClapPlugin(const std::string& name);

class ClapLibrary {
public:
    // Throws Failure when the file cannot be read, LoadError when it is no CLAP plug-in for
    // this processor or its entry refuses to start or offers no plug-in.
    explicit ClapLibrary(const std::string& path);
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const std::string& path() const { return libraryPath; }
    const clap::PluginFactory& factory() const { return *pluginFactory; }
    // The plug-in that the host loads: the factory's first.
    const clap::PluginDescriptor& descriptor() const { return *pluginDescriptor; }
    // The preset-discovery factory, or null.
    const clap::PresetDiscoveryFactory* presetFactory() const;

private:
    std::string libraryPath;
    void* handle = nullptr;
    const clap::PluginEntry* entry = nullptr;
    const clap::PluginFactory* pluginFactory = nullptr;
    const clap::PluginDescriptor* pluginDescriptor = nullptr;
};

// A text field of a plug-in's record: empty for null.
std::string clapText(const char* text);

}  // namespace host
