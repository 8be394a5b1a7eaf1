// SPDX-License-Identifier: MIT
#include "host/loading/search_path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host {

// Works out which folders to search and collects the plug-in files in them. A variable that is set
// replaces the usual folders completely, even if it names none that exist.
std::vector<std::string> searchFolders(const char* variable, const std::vector<std::string>& underHome,
                                       const std::vector<std::string>& others)
{
    std::vector<std::string> folders;
    auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (const char* path = std::getenv(variable); path != nullptr && *path != '\0') {
        const std::string list = path;
        // Running on while start equals the size also covers the piece after a last colon:
        // "/a::/b" gives "/a", "" and "/b", and add drops the empty one.
        for (size_t start = 0; start <= list.size();) {
            const size_t colon = std::min(list.find(':', start), list.size());
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
        return folders;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        for (const std::string& folder : underHome) add(std::string(home) + "/" + folder);
    for (const std::string& folder : others) add(folder);
    return folders;
}

std::vector<std::string> filesIn(const std::string& folder, const std::string& extension)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    // With an error_code a folder that cannot be opened ends the loop instead of throwing, and
    // files found before a later error are kept.
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() == extension && entry->is_regular_file(error)) found.push_back(entry->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace host
