// SPDX-License-Identifier: MIT
#include "host/output/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/output/descriptor_io.h"
#include "host/output/interruption.h"
#include "host/text/failure.h"

namespace host {

// Opens the file, learns its type from the descriptor, then reads blocks until the end, checking
// the size as it goes.
std::vector<char> readWholeFile(const std::string& path, FileSource source)
{
    const auto cannotRead = [&path](const std::string& why) {
        return Failure(kExitFailed, "cannot read " + path + ": " + why);
    };
    // Keeps errno before the signal check, which throws the interruption in place of the error it
    // caused; otherwise the Failure is returned for the caller to throw.
    const auto failed = [&cannotRead] {
        const int error = errno;
        throwIfInterrupted();
        return cannotRead(std::strerror(error));
    };
    // Without blocking: a FIFO would wait here for a writer before fstat could tell what it is.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) throw failed();
    // Holds the address of descriptor, not its value, so after the reopening below it closes the
    // new descriptor.
    const std::unique_ptr<int, void (*)(int*)> closing(&descriptor, [](int* open) { ::close(*open); });
    struct stat status = {};
    if (fstat(descriptor, &status) != 0) throw failed();
    if (S_ISDIR(status.st_mode)) throw cannotRead(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) {
        if (source == FileSource::Found) throw cannotRead("not a regular file");
        // A pipe the user named waits for its writer, as it would for any program.
        ::close(descriptor);
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) throw failed();
    }
    // Shifting by 20 turns bytes into MiB: 16 << 20 is shown as 16.
    const std::string tooLarge = "larger than " + std::to_string(kLargestStateFile >> 20) +
                                 " MiB, more than a plug-in's state needs";
    // Refuses an oversized regular file before reading any of it; a pipe has no such size and is
    // caught in the loop.
    if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > kLargestStateFile) throw cannotRead(tooLarge);
    std::vector<char> bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = readSome(descriptor, buffer, sizeof buffer);
        if (got < 0) throw failed();
        if (got == 0) return bytes;
        // Tested before the block is added, so bytes never exceeds the limit; a file of exactly
        // that size is accepted.
        if (bytes.size() + static_cast<size_t>(got) > kLargestStateFile) throw cannotRead(tooLarge);
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

}  // namespace host
