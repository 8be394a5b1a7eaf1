// SPDX-License-Identifier: MIT
#include "host/output/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/output/descriptor_io.h"
#include "host/output/file_identity.h"
#include "host/output/interruption.h"
#include "host/output/temporary_name.h"
#include "host/text/failure.h"

namespace host {

namespace {

// The error number is an argument, so a caller that must clean up or check for signals first can
// pass the errno it saved.
[[noreturn]] void cannotWrite(const std::string& name, int error)
{
    throw Failure(kExitFailed, "cannot write " + name + ": " + std::strerror(error));
}

// A socket file takes data through a connection, not through open().
int connectToSocket(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The terminating NUL has to fit too, so a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) cannotWrite(path, ENAMETOOLONG);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) cannotWrite(path, errno);
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may change errno, so the reason for the failed connection is kept first.
        const int error = errno;
        ::close(descriptor);
        cannotWrite(path, error);
    }
    return descriptor;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : shownName(path == "-" ? "standard output" : path)
{
    if (path == "-") {
        if (isatty(STDOUT_FILENO) == 1)
            throw Failure(kExitUsage, "standard output is a terminal; send it to a file or a pipe");
        fileDescriptor = STDOUT_FILENO;
        canSeek = host::seekable(fileDescriptor);
        return;
    }

    // What the name ends in, through any symbolic links.
    struct stat status = {};
    // Stays empty for a device, FIFO or socket, which selects writing in place below; otherwise it
    // is the real file that the finished output replaces.
    std::string replaced;
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) throw Failure(kExitUsage, path + " is a folder; name a file to write");
        if (S_ISREG(status.st_mode)) {
            char real[PATH_MAX];
            // Renaming onto a symbolic link would replace the link itself, so the path is resolved
            // to the file behind it.
            if (realpath(path.c_str(), real) == nullptr) cannotWrite(path, errno);
            replaced = real;
        }
    } else if (errno == ENOENT) {
        replaced = danglingTarget(path);
    } else {
        cannotWrite(path, errno);
    }

    if (replaced.empty()) {
        // An interrupted open is tried again unless throwIfInterrupted() finds a noted signal; a
        // socket file fails with ENXIO and is connected to instead.
        while ((fileDescriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0) {
            if (errno == ENXIO && S_ISSOCK(status.st_mode)) {
                fileDescriptor = connectToSocket(path);
                break;
            }
            if (errno != EINTR) cannotWrite(path, errno);
            throwIfInterrupted();
        }
        canSeek = host::seekable(fileDescriptor);
        return;
    }

    removeStaleTemporaries(folderOf(replaced));
    const std::string pattern = temporaryPattern(replaced);
    // mkostemp() overwrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fileDescriptor = mkostemp(name.data(), O_CLOEXEC);
    if (fileDescriptor < 0) cannotWrite(path, errno);
    destination = replaced;
    temporary = name.data();
    canSeek = true;
    // mkstemp makes the file private; it gets the permissions of the file it replaces,
    // or the usual ones for a new file.
    struct stat old = {};
    if (stat(replaced.c_str(), &old) == 0) {
        fchmod(fileDescriptor, old.st_mode & 07777);
    } else {
        // umask() reports the mask only by replacing it, so it is put back at once; a mask of 022
        // gives a new file 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fileDescriptor, 0666 & ~mask);
    }
}

OutputFile::~OutputFile()
{
    // Standard output (1) stays open for the rest of the process, and -1 means there is nothing to
    // close.
    if (fileDescriptor > STDERR_FILENO) ::close(fileDescriptor);
    if (!temporary.empty() && !committed) unlink(temporary.c_str());
}

void OutputFile::write(const void* data, size_t size) const
{
    if (writeAll(fileDescriptor, data, size)) return;
    // Saved before the signal check can change it; an interruption takes precedence over the write
    // error it caused.
    const int error = errno;
    throwIfInterrupted();
    cannotWrite(shownName, error);
}

void OutputFile::commit()
{
    if (fileDescriptor > STDERR_FILENO) {
        // A file renamed into place before its data reach the disk can be empty after a crash.
        if (!temporary.empty() && fsync(fileDescriptor) != 0 && errno != EINVAL) cannotWrite(shownName, errno);
        const int closed = ::close(fileDescriptor);
        // Cleared before anything below can throw, so that the destructor does not close the same
        // number again.
        fileDescriptor = -1;
        if (closed != 0 && errno != EINTR) cannotWrite(shownName, errno);
    }
    // The last check before the destination changes: a signal noted by now leaves the old file in
    // place, and the destructor removes the temporary one.
    throwIfInterrupted();
    if (!temporary.empty() && std::rename(temporary.c_str(), destination.c_str()) != 0) cannotWrite(shownName, errno);
    committed = true;
}

void writeWholeFile(const std::string& path, const void* data, size_t size)
{
    OutputFile file(path);
    file.write(data, size);
    file.commit();
}

}  // namespace host
