// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/session/parameters.h"
#include "host/text/case_insensitive.h"
#include "host/text/failure.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The bundles in the folder and its subfolders, sorted by path; a bundle's own folders
// are not searched further.
std::vector<std::string> bundlesIn(const std::string& folder)
{
    // Failing to open the folder, or to go on inside it, sets error and ends the walk, so a
    // missing folder gives an empty list and a broken walk keeps what it had found.
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        // increment follows the continue and resets error, so a failed is_directory skips this
        // entry alone.
        if (entry->path().extension() != ".vst3" || !entry->is_directory(error)) continue;
        found.push_back(entry->path());
        entry.disable_recursion_pending();
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::vector<std::string> vst3Folders()
{
    std::vector<std::string> folders;
    auto add = [&](const std::string& folder) {
        // Empty entries and repeats are dropped, the first mention keeping its place in the search
        // order.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (const char* path = std::getenv("VST3_PATH"); path != nullptr && *path != '\0') {
        const std::string list = path;
        // Without a further ':' find gives npos, which min turns into the end of the list. For
        // "/a::/b" the pieces are "/a", "" and "/b"; then start is 7, past the size of 6, and the
        // loop ends.
        for (size_t start = 0; start <= list.size();) {
            const size_t colon = std::min(list.find(':', start), list.size());
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
        return folders;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') add(std::string(home) + "/.vst3");
    add("/usr/local/lib/vst3");
    add("/usr/lib/vst3");
    return folders;
}

std::optional<std::string> findVst3Bundle(const std::string& name)
{
    for (const std::string& folder : vst3Folders()) {
        std::vector<std::string> answering;
        for (const std::string& bundle : bundlesIn(folder)) {
            const fs::path path(bundle);
            if (equalIgnoringCase(path.filename(), name) || equalIgnoringCase(path.stem(), name))
                answering.push_back(bundle);
        }
        // Two matches clash only within one folder; a match in an earlier folder hides those of
        // later ones, which are then not even searched.
        if (answering.size() > 1)
            throw Failure(kExitUsage, "the name '" + name + "' is ambiguous: the VST 3 bundles " + joined(answering) +
                                          " have it; name the bundle's path");
        if (!answering.empty()) return answering.front();
    }
    return std::nullopt;
}

}  // namespace host
