// SPDX-License-Identifier: MIT
// Reads and writes on file descriptors that keep going through short transfers and stop
// when a signal has ended the work, and unnamed temporary files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace host {

// Writes every byte; false with errno set when it cannot (EINTR: a signal arrived).
bool writeAll(int descriptor, const void* data, size_t size);

// Reads up to size bytes: the count, 0 at the end, -1 with errno set (EINTR as above).
ssize_t readSome(int descriptor, void* data, size_t size);

// A file without a name in the temporary folder (TMPDIR, else /tmp), open for reading and
// writing, so nothing of it is left whatever ends the process. Throws Failure naming
// what it holds.
int unnamedTemporaryFile(const std::string& purpose);

// Whether the descriptor can be written at any position: not a pipe, socket or terminal,
// and not opened for appending.
bool seekable(int descriptor);

}  // namespace host
