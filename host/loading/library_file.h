// SPDX-License-Identifier: MIT
// A plug-in's shared library file, checked before the dynamic loader opens it.
#pragma once

#include <string>

namespace host {

// Reads a library's ELF header itself, so that a library for another processor or a file
// that is no library gets a clear message rather than the dynamic loader's: throws
// Failure when the file cannot be read, else LoadError saying e.g. PATH + " " + isNot +
// ": not a shared library", or naming the processor it is for.
void checkLibraryFile(const std::string& path, const std::string& isNot);

// The name of the processor an ELF machine number stands for, e.g. "AArch64".
std::string machineName(unsigned machine);

}  // namespace host
