// SPDX-License-Identifier: MIT
#include "host/formats/lv2/lv2_plugin.h"
#include "host/formats/plugin_lookup.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/formats/clap/clap_library.h"
#include "host/formats/vst2/plugin_scan.h"
#include "host/formats/vst3/vst3_lookup.h"
#include "host/formats/vst3/vst3_module.h"
#include "host/loading/search_path.h"
#include "host/session/own_plugin.h"
#include "host/text/case_insensitive.h"
#include "host/text/failure.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The names HOLLOW TIDE is installed under: its package's, and the build's own.
const char* const kOwnLibraryNames[] = {"hollowtide.so", HOLLOWTIDE_PLUGIN_NAME};
constexpr const char* kOwnClapFile = "hollowtide.clap";

// "urn:...", "http://...": an LV2 plug-in's name, never a VST 2.x one's.
bool looksLikeUri(const std::string& text)
{
    // Only what stands before the first colon is judged: "urn:x" passes, while ":x", "/a:b" and
    // "My Synth: Lead" fail on the missing scheme, the leading slash and the space.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string listed(const std::vector<std::string>& items)
{
    std::string list;
    // The separator goes before each item but the first, so {"a", "b"} gives "a, b" and no items
    // give an empty text.
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    return list;
}

std::string ownFolder()
{
    char self[4096] = {};
    // readlink writes no ending NUL, so the text is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::string path(self, static_cast<size_t>(length));
    // Keeps the trailing slash, so that a file name can be appended directly: "/opt/ht/host" gives
    // "/opt/ht/".
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

std::vector<std::string> vstFolders()
{
    return searchFolders("VST_PATH", {".vst"}, {"/usr/lib/vst", "/usr/local/lib/vst"});
}

std::optional<std::string> findVstPlugin(const std::string& request)
{
    std::error_code error;
    // Must come before the test for '/', which would otherwise return a folder's path or a URI as
    // a VST 2.x library.
    if (fs::is_directory(request, error) || looksLikeUri(request)) return std::nullopt;
    // A path with a '/' is returned even when nothing is there; the failure then shows on loading.
    if (request.find('/') != std::string::npos || fs::exists(request, error)) return request;
    std::vector<std::vector<std::string>> folders;
    for (const std::string& folder : vstFolders()) folders.push_back(filesIn(folder, ".so"));
    // File names are compared in all the folders before any library is loaded, so a file name in a
    // later folder wins over a reported name in an earlier one.
    for (const std::vector<std::string>& libraries : folders)
        for (const std::string& library : libraries) {
            const fs::path path(library);
            if (equalIgnoringCase(path.filename(), request) || equalIgnoringCase(path.stem(), request)) return library;
        }
    // An earlier folder's plug-in hides a later one's of the same name; two in one folder
    // leave the choice to the user.
    for (const std::vector<std::string>& libraries : folders) {
        // Links to one file count once, so a library installed under two names is asked once and
        // is not ambiguous with itself. When the comparison fails it yields false and the library
        // stays in.
        std::vector<std::string> distinct;
        for (const std::string& library : libraries)
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](const std::string& seen) { return fs::equivalent(seen, library, error); }))
                distinct.push_back(library);
        const std::vector<ScannedLibrary> scanned = scanLibraries(distinct);
        std::vector<std::string> answering;
        // Answers stand at the same index as their paths. A file that is simply no VST 2.x plug-in
        // has neither failure nor names and is passed over silently.
        for (size_t i = 0; i < distinct.size(); ++i) {
            if (!scanned[i].failure.empty())
                std::fprintf(stderr, "hollowtide-host: skipped %s: %s\n", distinct[i].c_str(), scanned[i].failure.c_str());
            if (std::any_of(scanned[i].names.begin(), scanned[i].names.end(), [&](const std::string& reported) {
                    return !reported.empty() && equalIgnoringCase(reported, request);
                }))
                answering.push_back(distinct[i]);
        }
        if (answering.size() > 1)
            throw Failure(kExitUsage, "the name '" + request + "' is ambiguous: " + listed(answering) +
                                          " answer to it; name the library's path");
        // Returning here spares the later folders' libraries from being loaded at all.
        if (!answering.empty()) return answering.front();
    }
    return std::nullopt;
}

std::string locatePlugin(const std::string& request)
{
    if (!request.empty()) {
        if (namesLv2Plugin(request)) return request;
        std::error_code error;
        // A bare "x.clap" that is not in the current folder is no path, so it goes on to the
        // searches by name below.
        if (namesClapPlugin(request) && (request.find('/') != std::string::npos || fs::exists(request, error)))
            return request;
        if (const std::optional<std::string> found = findVstPlugin(request)) return *found;
        if (const std::optional<std::string> bundle = findVst3Bundle(request)) return *bundle;
        if (const std::string clap = findClapPlugin(request); !clap.empty()) return clap;
        // Several LV2 plug-ins can share a name, and the URI is what tells them apart, so more
        // than one match is refused rather than picked from.
        const std::vector<std::string> uris = findLv2Plugins(request);
        if (uris.size() > 1)
            throw Failure(kExitUsage, "the name '" + request + "' is ambiguous: the LV2 plug-ins " + listed(uris) +
                                          " have it; name the URI");
        if (!uris.empty()) return uris.front();
        throw Failure(kExitFailed, "no plug-in named '" + request + "' in " + listed(vstFolders()) + "; VST 3: " +
                                       listed(vst3Folders()) + "; CLAP: " + listed(clapFolders()) +
                                       "; LV2: " + lv2SearchPath());
    }
    // Empty when the program's own path cannot be read; without the test for that below, the bare
    // file name would be looked up in the current folder.
    const std::string beside = ownFolder();
    for (const char* name : kOwnLibraryNames)
        if (!beside.empty() && readable(beside + name)) return beside + name;
    // The folder decides before the name: either file name in an earlier folder wins over both in
    // a later one.
    for (const std::string& folder : vstFolders())
        for (const char* name : kOwnLibraryNames)
            if (readable(folder + "/" + name)) return folder + "/" + name;
    if (findsLv2Plugin(kOwnLv2Uri)) return kOwnLv2Uri;
    for (const std::string& folder : vst3Folders()) {
        const std::string bundle = folder + "/hollowtide.vst3";
        // Looks for the binary inside the bundle, so one without a build for this processor is
        // passed over, but returns the bundle, which is what openPlugin recognises as VST 3.
        if (readable(bundle + "/" + vst3ArchitectureFolder() + "/hollowtide.so")) return bundle;
    }
    for (const std::string& folder : clapFolders())
        if (readable(folder + "/" + kOwnClapFile)) return folder + "/" + kOwnClapFile;
    throw Failure(kExitFailed, "HOLLOW TIDE is neither beside this program nor installed (" + listed(vstFolders()) +
                                   "; LV2: " + lv2SearchPath() + "; VST 3: " + listed(vst3Folders()) +
                                   "; CLAP: " + listed(clapFolders()) + "); name a plug-in with --plugin");
}

}  // namespace host
