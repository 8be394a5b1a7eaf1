// SPDX-License-Identifier: MIT
// Where an output goes, by what its name is. A regular file, or a name that is not there
// yet, is written under a temporary name beside it (temporary_name.h) and renamed onto it
// only when complete, so a failed or interrupted write leaves it as it was. A device, FIFO
// or socket is written in place (so /dev/null is a dry run and a FIFO a pipe), as is standard output
// ("-"). A symbolic link writes the file it points to, the same ways, and stays a link.
// A folder is refused.
#pragma once

#include <cstddef>
#include <string>

namespace host {

class OutputFile {
public:
    // Opens the destination (a FIFO waits here for its reader); throws Failure: status 2
    // for a folder or a terminal, 1 when it cannot be written.
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The name for messages: the path as given, or "standard output".
    const std::string& name() const { return shownName; }
    int descriptor() const { return fileDescriptor; }
    // Whether a writer may go back, e.g. to finish a header.
    bool seekable() const { return canSeek; }
    // Appends bytes; throws Failure, or the interrupt's when a signal arrived.
    void write(const void* data, size_t size) const;
    // Completes the output: the temporary file is flushed to disk and renamed onto the
    // destination. Throws Failure, also when a signal arrived before.
    void commit();

private:
    std::string shownName;
    std::string destination;  // where the temporary file goes; empty when written in place
    std::string temporary;
    int fileDescriptor = -1;
    bool canSeek = false;
    bool committed = false;
};

// Writes bytes to path through an OutputFile.
void writeWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace host
