// SPDX-License-Identifier: MIT
#include "host/session/preset_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

// Finds preset files on disk. The search starts from the folder of the running program, read from
// the /proc/self/exe link; that folder leads to the list of existing preset folders, and a bare
// .fxp name is looked up in the current directory first and then in those folders. When the link
// can't be read, the folder is empty and only the fixed system path is tried.
std::string executableFolder()
{
    char self[4096] = {};
    // readlink writes no closing zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    return std::filesystem::path(std::string(self, static_cast<size_t>(length))).parent_path().string();
}

}  // namespace

// Changes only the bytes A to Z, so the bytes of a UTF-8 letter stay whole: "Tide.FXP" becomes
// "tide.fxp".
std::string presetLowercase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool namesProgramFile(const std::string& path)
{
    // The size test keeps substr in range and refuses a bare ".fxp".
    return path.size() > 4 && presetLowercase(path.substr(path.size() - 4)) == ".fxp";
}

std::vector<std::string> presetFolders()
{
    std::vector<std::filesystem::path> candidates;
    const std::string self = executableFolder();
    if (!self.empty()) {
        candidates.push_back(std::filesystem::path(self) / "presets");
        candidates.push_back(std::filesystem::path(self) / ".." / "share" / "hollowtide" / "presets");
    }
    candidates.emplace_back("/usr/share/hollowtide/presets");
    std::vector<std::string> folders;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        // Resolving links and ".." gives one folder one spelling, so the duplicate test below can
        // compare strings.
        const std::filesystem::path folder = std::filesystem::weakly_canonical(candidate, error);
        if (error || !std::filesystem::is_directory(folder, error)) continue;
        if (std::find(folders.begin(), folders.end(), folder.string()) == folders.end()) folders.push_back(folder.string());
    }
    return folders;
}

std::optional<std::string> presetFile(const std::string& nameOrFile)
{
    // A path is returned unchecked, whether or not the file exists.
    if (nameOrFile.find('/') != std::string::npos) return nameOrFile;
    if (!namesProgramFile(nameOrFile)) return std::nullopt;
    std::error_code error;
    if (std::filesystem::exists(nameOrFile, error)) return nameOrFile;
    const std::string wanted = presetLowercase(nameOrFile);
    for (const std::string& folder : presetFolders())
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (presetLowercase(entry.path().filename().string()) == wanted) return entry.path().string();
    // Found nowhere: the typed name goes back unchanged, so a missing .fxp file is still treated
    // as a file and not as a preset's name.
    return nameOrFile;
}

}  // namespace host
