// SPDX-License-Identifier: MIT
// What an output file holds. OUT's extension names the container (.wav .flac .ogg .opus
// .aiff .aif .w64 .caf .au .mp3, where the installed libsndfile writes it); --format
// names one too and must agree with it; without either, IN's container is kept (WAV from
// standard input to standard output). The samples follow IN where the container holds
// them, else the container's usual ones, unless --bits names them.
#pragma once

#include <string>

namespace host {

struct OutputFormat {
    int format = 0;           // libsndfile's container | sample format
    std::string description;  // e.g. "FLAC 24-bit (FLAC cannot hold IN's 32-bit float)"
    int integerBits = 0;      // the bits of an integer sample, 0 for float and compressed ones
    bool streams = false;     // written front to back in one pass, never going back
};

// OUT is a path or "-" (standard output, which takes IN's container, or WAV where IN is
// standard input too, unless --format names one); container and bits are --format and
// --bits as given, in any case, or empty. Throws Failure (status 2) for unknown names,
// contradictions and what the container cannot hold, with the reason.
OutputFormat chooseOutputFormat(int inputFormat, int channels, int sampleRate, bool inputIsStandardInput,
                                const std::string& output, const std::string& container, const std::string& bits);

// The extension of a file in the container --format names, e.g. "flac"; throws as above.
std::string extensionOfFormat(const std::string& container);

}  // namespace host
