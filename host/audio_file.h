// Audio files through libsndfile, closed at the end of the scope.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

namespace host {

class AudioFile {
public:
    // Opens for reading; throws Failure when the file cannot be read as audio.
    static AudioFile read(const std::string& path);
    // Creates or replaces path with the given format; integer formats clip rather than wrap.
    static AudioFile write(const std::string& path, int sampleRate, int channels, int format);
    ~AudioFile();
    AudioFile(AudioFile&& other) noexcept;
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    AudioFile& operator=(AudioFile&&) = delete;

    const SF_INFO& info() const { return fileInfo; }
    int64_t readFrames(float* interleaved, int64_t frames);
    void writeFrames(const float* interleaved, int64_t frames);
    // Finishes the file; throws Failure when the last bytes cannot be written.
    void close();

private:
    AudioFile(SNDFILE* file, const SF_INFO& info, std::string path);

    SNDFILE* handle;
    SF_INFO fileInfo;
    std::string filePath;
};

// The output format for --format and --bits, starting from the input's: a container
// name (wav, flac, aiff, ogg, w64, caf; empty keeps the input's) and a sample format
// (8, 16, 24, 32, float, double; empty keeps the input's where the container holds it).
// Throws Failure for names it does not know and combinations libsndfile cannot write.
int outputFormat(int inputFormat, int channels, const std::string& container, const std::string& bits);

}  // namespace host
