// SPDX-License-Identifier: MIT
#include "host/loading/library_file.h"

#include <elf.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/loading/load_error.h"
#include "host/text/failure.h"

namespace host {

namespace {

#if defined(__x86_64__)
// Reads the first bytes of a plug-in file and refuses it unless it is an ELF shared object for the
// processor and pointer size this host was built for. The constant chosen here at compile time is
// what the header's machine field must equal.
constexpr unsigned kOwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kOwnMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr unsigned kOwnMachine = EM_ARM;
#else
#error "unknown processor"
#endif

}  // namespace

void checkLibraryFile(const std::string& path, const std::string& isNot)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure(kExitFailed, "cannot open plug-in " + path + ": " + std::strerror(errno));
    // Twenty bytes reach just past the machine field: 16 of identification, 2 of type and 2 of
    // machine, at the same offsets in 32-bit and 64-bit files.
    unsigned char header[20] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (file.gcount() < static_cast<std::streamsize>(sizeof header) ||
        std::memcmp(header, ELFMAG, SELFMAG) != 0)
        throw LoadError(path + " " + isNot + ": not a shared library");
    // The file's own byte order decides, so a foreign library's processor can still be named: 3E
    // 00 in a little-endian file reads as 62, EM_X86_64.
    const bool littleEndian = header[EI_DATA] == ELFDATA2LSB;
    const unsigned type = littleEndian ? header[16] | (header[17] << 8) : (header[16] << 8) | header[17];
    const unsigned machine = littleEndian ? header[18] | (header[19] << 8) : (header[18] << 8) | header[19];
    // Tested before the class, so a 32-bit x86 library on an x86-64 host is reported as a wrong
    // processor, not a wrong width.
    if (machine != kOwnMachine)
        throw LoadError(path + " is a library for " + machineName(machine) + "; this host runs on " +
                        machineName(kOwnMachine) + ": use the host built for that processor");
    if (header[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32))
        throw LoadError(path + " is a " + (header[EI_CLASS] == ELFCLASS64 ? "64" : "32") + "-bit library; this host is " +
                        (sizeof(void*) == 8 ? "64" : "32") + "-bit");
    if (type != ET_DYN) throw LoadError(path + " " + isNot + ": not a shared library");
}

std::string machineName(unsigned machine)
{
    switch (machine) {
    case EM_X86_64: return "x86-64";
    case EM_386: return "x86";
    case EM_AARCH64: return "AArch64";
    case EM_ARM: return "32-bit ARM";
    case EM_RISCV: return "RISC-V";
    case EM_PPC64: return "PowerPC 64";
    default: return "ELF machine " + std::to_string(machine);
    }
}

}  // namespace host
