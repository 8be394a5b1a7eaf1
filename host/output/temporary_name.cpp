// SPDX-License-Identifier: MIT
#include "host/output/temporary_name.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <system_error>

#include "host/output/file_identity.h"

namespace host {

std::string temporaryPattern(const std::string& destination)
{
    // Without a slash rfind() gives npos, and npos + 1 is 0, so a bare name is taken whole:
    // "out.wav" in process 4321 becomes "./.out.wav.hollowtide-4321.XXXXXX".
    const std::string name = destination.substr(destination.rfind('/') + 1);
    return folderOf(destination) + "/." + name + ".hollowtide-" + std::to_string(getpid()) + ".XXXXXX";
}

void removeStaleTemporaries(const std::string& folder)
{
    // At most nine digits, so that the number fits a pid_t.
    static const std::regex temporary(R"(\..+\.hollowtide-([0-9]{1,9})\.[A-Za-z0-9]{6})");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (name[0] != '.' || !std::regex_match(name, match, temporary)) continue;
        const pid_t writer = static_cast<pid_t>(std::atol(match[1].str().c_str()));
        // Signal 0 only tests for the process. ESRCH alone proves it gone; EPERM means that it
        // runs under another user, so its file stays.
        if (writer <= 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
        struct stat status = {};
        const std::string path = entry.path().string();
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid())
            unlink(path.c_str());
    }
}

}  // namespace host
