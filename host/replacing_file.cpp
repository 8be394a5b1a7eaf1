/*
 * Builds new content in a hidden file in the destination's own folder, because a rename works only
 * within one file system. The constructor creates that file, write() fills it and commit() moves
 * it into place. The committed flag tells the destructor whether the temporary file still has to
 * go, so an exception between these steps cleans up after itself.
 */
#include "host/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/failure.h"

namespace host {

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : destination(target)
{
    // For out/a.wav this is out/.a.wav.XXXXXX; mkstemp overwrites the six X's in place, so it
    // needs a writable, terminated copy.
    std::string pattern = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) throw Failure(kExitFailed, "cannot write " + target + ": " + std::strerror(errno));
    // mkstemp makes the file private; the finished file gets the usual permissions.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old mask is put back at once; a mask of 022
    // gives 0644 below.
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    ::close(descriptor);
    temporary = name.data();
}

ReplacingFile::~ReplacingFile()
{
    if (!committed) std::remove(temporary.c_str());
}

void ReplacingFile::commit()
{
    if (std::rename(temporary.c_str(), destination.c_str()) != 0)
        throw Failure(kExitFailed, "cannot write " + destination + ": " + std::strerror(errno));
    // Set only once the rename has succeeded; after a failed one the destructor still removes the
    // temporary file.
    committed = true;
}

void ReplacingFile::write(const void* data, size_t size) const
{
    std::FILE* stream = std::fopen(temporary.c_str(), "wb");
    if (stream == nullptr) throw Failure(kExitFailed, "cannot write " + destination + ": " + std::strerror(errno));
    const bool written = std::fwrite(data, 1, size, stream) == size;
    // fclose writes out what is still buffered, so a full disk may show only here. It stands first
    // in the condition so that the stream is closed even after a short write.
    if (std::fclose(stream) != 0 || !written)
        throw Failure(kExitFailed, "cannot write " + destination + ": " + std::strerror(errno));
}

void writeWholeFile(const std::string& path, const void* data, size_t size)
{
    ReplacingFile file(path);
    file.write(data, size);
    file.commit();
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first = {};
    struct stat second = {};
    // A path that stat cannot examine makes the answer false, so an output that does not exist yet
    // differs from every input.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace host
