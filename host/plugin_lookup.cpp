// SPDX-License-Identifier: MIT
#include "host/lv2_plugin.h"
#include "host/plugin_lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/effect_check.h"
#include "host/case_insensitive.h"
#include "host/failure.h"
#include "host/plugin_loader.h"
#include "host/plugin_text.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The names HOLLOW TIDE is installed under: its package's, and the build's own.
const char* const kOwnLibraryNames[] = {"hollowtide.so", HOLLOWTIDE_PLUGIN_NAME};

// "urn:...", "http://...": an LV2 plug-in's name, never a VST 2.x one's.
bool looksLikeUri(const std::string& text)
{
    // The part before the first ':' must start with a letter and hold just letters, digits, '+',
    // '-' or '.': "urn:x" passes, while "dir/a:b" fails on the '/' and stays a path.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Every library in the folders and their subfolders, folder by folder, sorted by path.
std::vector<std::string> installedLibraries()
{
    std::vector<std::string> libraries;
    // Sorting is done per folder, so a library in an earlier folder of vstFolders() stays ahead of
    // its namesake in a later one and is the one findVstPlugin returns.
    for (const std::string& folder : vstFolders()) {
        std::vector<std::string> found;
        std::error_code error;
        // A folder that does not exist sets the error code instead of throwing and gives no
        // entries; the remaining folders are still searched.
        for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && entry != end; entry.increment(error)) {
            if (entry->path().extension() == ".so" && entry->is_regular_file(error)) found.push_back(entry->path());
        }
        std::sort(found.begin(), found.end());
        libraries.insert(libraries.end(), found.begin(), found.end());
    }
    return libraries;
}

intptr_t scanCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// Keeps what plug-ins print while they are asked their names off the terminal, as a host
// that scans in a process of its own would.
class SilencedOutput {
public:
    SilencedOutput()
    {
        // Text already buffered must reach the real streams before they are redirected, or it
        // would be lost in /dev/null.
        std::fflush(stdout);
        std::fflush(stderr);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            // The copy gets descriptor 3 or above, so it cannot land on a standard stream that
            // happens to be closed. Stdout (1) is kept in saved[0], stderr (2) in saved[1].
            saved[stream - 1] = fcntl(stream, F_DUPFD_CLOEXEC, 3);
            if (nowhere >= 0) dup2(nowhere, stream);
        }
        if (nowhere >= 0) close(nowhere);
    }
    ~SilencedOutput()
    {
        // What the plug-in left in the stdio buffers is flushed while the streams still lead to
        // /dev/null; after dup2 it would show up on the terminal.
        std::fflush(stdout);
        std::fflush(stderr);
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            if (saved[stream - 1] < 0) continue;
            dup2(saved[stream - 1], stream);
            close(saved[stream - 1]);
        }
    }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

private:
    int saved[2] = {-1, -1};
};

// Whether the library's effect reports name as its effect or product name; never for a
// library that is no VST 2.x plug-in for this processor.
bool answersTo(const std::string& path, const std::string& name)
{
    // Declared outside the try block so that it outlives the effect and the library: what they
    // print while closing and unloading is discarded too.
    const SilencedOutput silence;
    try {
        const PluginLibrary library(path);
        LoadedEffect effect(library.entry(), &scanCallback);
        if (effect.get() == nullptr) return false;
        checkEffectRecord(*effect.get(), path);
        effect.dispatch(vst2::effOpen);
        for (const auto& [opcode, longest] : {std::pair{vst2::effGetEffectName, vst2::kVstMaxEffectNameLen},
                                              std::pair{vst2::effGetProductString, vst2::kVstMaxProductStrLen}}) {
            // Before C++20 a lambda cannot capture a structured binding, so the opcode is copied
            // into a plain variable.
            const int32_t request = opcode;
            const std::string reported =
                askText([&](void* buffer) { effect.dispatch(request, 0, 0, buffer); }, static_cast<size_t>(longest));
            if (!reported.empty() && equalIgnoringCase(reported, name)) return true;
        }
        return false;
    } catch (const std::exception&) {
        // A library that fails to load counts as no match, so the search goes on to the next one.
        return false;
    }
}

std::string ownFolder()
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::string path(self, static_cast<size_t>(length));
    // The trailing '/' is kept so that callers can append a file name directly: "/opt/bin/host"
    // gives "/opt/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

std::string folderList()
{
    std::string list;
    for (const std::string& folder : vstFolders()) list += (list.empty() ? "" : ", ") + folder;
    return list;
}

}  // namespace

std::vector<std::string> vstFolders()
{
    std::vector<std::string> folders;
    // Keeps the first place of a folder named twice and drops empty names, such as the middle one
    // in "/a::/b".
    auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (const char* path = std::getenv("VST_PATH")) {
        const std::string list = path;
        for (size_t start = 0; start <= list.size();) {
            // Without a further ':' find returns npos, which min turns into the end of the list.
            // The last part then sets start to size + 1, which ends the loop.
            const size_t colon = std::min(list.find(':', start), list.size());
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') add(std::string(home) + "/.vst");
    add("/usr/lib/vst");
    add("/usr/local/lib/vst");
    return folders;
}

std::optional<std::string> findVstPlugin(const std::string& request)
{
    std::error_code error;
    if (fs::is_directory(request, error) || looksLikeUri(request)) return std::nullopt;
    // A request with a '/' is returned even when no such file exists, so that opening it reports
    // the error for that path instead of a search by name.
    if (request.find('/') != std::string::npos || fs::exists(request, error)) return request;
    const std::vector<std::string> libraries = installedLibraries();
    for (const std::string& library : libraries) {
        const fs::path path(library);
        if (equalIgnoringCase(path.filename(), request) || equalIgnoringCase(path.stem(), request)) return library;
    }
    // This pass loads each library and makes an instance of it to ask its names, so it runs only
    // after no file name has matched.
    for (const std::string& library : libraries)
        if (answersTo(library, request)) return library;
    return std::nullopt;
}

std::string locatePlugin(const std::string& request)
{
    if (!request.empty()) {
        if (namesLv2Plugin(request)) return request;
        // An installed VST 2.x plug-in wins over an LV2 one of the same name, because the LV2
        // lookup is asked only when this one finds nothing.
        if (const std::optional<std::string> found = findVstPlugin(request)) return *found;
        if (const std::optional<std::string> uri = findLv2Plugin(request)) return *uri;
        throw Failure(kExitFailed, "no plug-in named '" + request + "' in " + folderList());
    }
    const std::string beside = ownFolder();
    for (const char* name : kOwnLibraryNames)
        if (!beside.empty() && readable(beside + name)) return beside + name;
    // Both names are tried in one folder before the next, so the folder order counts for more than
    // the name order.
    for (const std::string& folder : vstFolders())
        for (const char* name : kOwnLibraryNames)
            if (readable(folder + "/" + name)) return folder + "/" + name;
    throw Failure(kExitFailed, "HOLLOW TIDE is neither beside this program nor installed (" + folderList() +
                                   "); name a plug-in with --plugin");
}

}  // namespace host
