// SPDX-License-Identifier: MIT
// Audio files through libsndfile, closed at the end of the scope. Reading takes "-" for
// standard input; writing goes to an OutputFile, through a temporary copy where the
// container must go back to finish its header and the destination cannot (a pipe).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/audio/output_format.h"
#include "host/audio/quantizer.h"
#include "host/output/output_file.h"

namespace host {

class AudioFile {
public:
    // Opens for reading; throws Failure when the file cannot be read as audio.
    static AudioFile read(const std::string& path);
    // Starts writing into the destination, which must outlive this; integer samples are
    // rounded (dithered as Quantizer says, unless dither is false), others clip.
    static AudioFile write(const OutputFile& destination, int sampleRate, int channels, const OutputFormat& format,
                           bool dither);
    ~AudioFile();
    AudioFile(AudioFile&& other) noexcept;
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    AudioFile& operator=(AudioFile&&) = delete;

    const SF_INFO& info() const { return fileInfo; }
    bool dithered() const { return quantizer && quantizer->dithers(); }
    int64_t readFrames(float* interleaved, int64_t frames);
    void writeFrames(const float* interleaved, int64_t frames);
    // Finishes the file and, for a temporary copy, sends it to the destination; throws
    // Failure when the last bytes cannot be written.
    void close();

    struct Sink;  // where libsndfile's bytes go when writing

private:
    AudioFile(SNDFILE* file, const SF_INFO& info, std::string name);
    [[noreturn]] void failWriting() const;

    SNDFILE* handle;
    SF_INFO fileInfo;
    std::string shownName;
    std::unique_ptr<Sink> sink;
    const OutputFile* destination = nullptr;
    std::optional<Quantizer> quantizer;
    std::vector<int32_t> integers;
};

}  // namespace host
