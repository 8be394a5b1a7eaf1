// SPDX-License-Identifier: MIT
#include "host/output/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <utility>

#include "host/text/failure.h"

namespace host {

// Finds out whether two paths lead to one file, so that an output cannot overwrite an input or
// another output. An existing file is known by device and inode, which sees through links and
// other spellings; one still to be created is known by its resolved folder and name. The refusing
// functions compare such records and throw.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string danglingTarget(const std::string& path)
{
    std::string current = path;
    // The limit ends a loop of links, which would otherwise be followed for ever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status = {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0) return current;  // opening it says what is wrong
        const std::string next(target, static_cast<size_t>(length));
        // A relative target counts from the link's own folder: /a/b pointing to c/d leads to
        // /a/c/d.
        current = next[0] == '/' ? next : folderOf(current) + "/" + next;
    }
    throw Failure(kExitFailed, "cannot write " + path + ": " + std::strerror(ELOOP));
}

NamedFile::NamedFile(const std::string& path, Access access, std::string subjectText, std::string objectText)
    : subject(std::move(subjectText)), object(std::move(objectText)), name(path)
{
    struct stat status = {};
    const int found = path != "-"                ? stat(path.c_str(), &status)
                      : access == Access::Read ? fstat(STDIN_FILENO, &status)
                                               : fstat(STDOUT_FILENO, &status);
    if (found == 0) {
        // Terminals, /dev/null and sockets stay unknown and so match nothing: two outputs may both
        // go to /dev/null.
        known = !S_ISCHR(status.st_mode) && !S_ISSOCK(status.st_mode);
        exists = true;
        device = status.st_dev;
        inode = status.st_ino;
        return;
    }
    if (errno != ENOENT || access == Access::Read) return;
    try {
        const std::string target = danglingTarget(path);
        char folder[PATH_MAX];
        // Only the folder is resolved, as the file does not exist yet; out.wav and ./out.wav thus
        // get the same name.
        if (realpath(folderOf(target).c_str(), folder) == nullptr) return;
        created = std::string(folder) + "/" + target.substr(target.rfind('/') + 1);
        known = true;
    } catch (const Failure&) {
        // A loop of links; writing says so.
    }
}

bool NamedFile::isSameFileAs(const NamedFile& other) const
{
    if (!known || !other.known || exists != other.exists) return false;
    return exists ? device == other.device && inode == other.inode : created == other.created;
}

void refuseIfShared(const NamedFile& file, const std::vector<NamedFile>& others)
{
    for (const NamedFile& other : others)
        if (file.isSameFileAs(other))
            throw Failure(kExitUsage, file.subject + " " + file.path() + " is " + other.object + "; choose another name");
}

void refuseSharedFiles(const std::vector<NamedFile>& written, const std::vector<NamedFile>& others)
{
    // Each file is compared with those before it, so never with itself, and each pair is looked at
    // once.
    for (size_t k = 0; k < written.size(); ++k) {
        refuseIfShared(written[k], std::vector<NamedFile>(written.begin(), written.begin() + static_cast<ptrdiff_t>(k)));
        refuseIfShared(written[k], others);
    }
}

}  // namespace host
