// SPDX-License-Identifier: MIT
#include "tests/host/scratch.h"

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host_testing {

// Supplies the host tests with temporary folders, raw file access, audio files through libsndfile
// and a repeatable test signal. Audio can be read from a path or from bytes in memory, the latter
// through a small set of callbacks that let libsndfile treat a string as a file. Failing to make a
// folder or open an audio file by path throws, while bytes that cannot be opened as audio give
// false.
ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hollowtide-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    folder = pattern;
}

ScratchFolder::~ScratchFolder() { std::filesystem::remove_all(folder); }

// Directory iteration has no defined order; sorting lets two listings be compared directly.
std::vector<std::string> ScratchFolder::namesIn(const std::string& path)
{
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path)) result.push_back(entry.path().filename());
    std::sort(result.begin(), result.end());
    return result;
}

// The format argument decides what is written; audio.format is not consulted.
void writeAudio(const std::string& path, const Audio& audio, int format)
{
    SF_INFO info = {};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Counts frames, not samples: 10 stereo frames take 20 floats from the vector.
    sf_writef_float(file, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
}

Audio readAudio(const std::string& path)
{
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

namespace {

// Keeps a reference, so the string must outlive the source. The position stays between 0 and the
// string's size, which sourceRead relies on.
struct ByteSource {
    const std::string& bytes;
    sf_count_t position = 0;
};

sf_count_t sourceLength(void* data) { return static_cast<sf_count_t>(static_cast<ByteSource*>(data)->bytes.size()); }
sf_count_t sourceTell(void* data) { return static_cast<ByteSource*>(data)->position; }
// Clamps instead of failing: in 100 bytes, -20 from the end gives 80, and 150 from the start gives
// 100.
sf_count_t sourceSeek(sf_count_t offset, int whence, void* data)
{
    ByteSource& source = *static_cast<ByteSource*>(data);
    const sf_count_t size = static_cast<sf_count_t>(source.bytes.size());
    const sf_count_t target = offset + (whence == SEEK_CUR ? source.position : whence == SEEK_END ? size : 0);
    source.position = std::clamp<sf_count_t>(target, 0, size);
    return source.position;
}
// Gives fewer bytes near the end and 0 at it: at position 95 of 100, a request for 10 copies 5.
sf_count_t sourceRead(void* buffer, sf_count_t count, void* data)
{
    ByteSource& source = *static_cast<ByteSource*>(data);
    const sf_count_t taken = std::min(count, static_cast<sf_count_t>(source.bytes.size()) - source.position);
    std::memcpy(buffer, source.bytes.data() + source.position, static_cast<size_t>(taken));
    source.position += taken;
    return taken;
}
// Fills the write slot of the callback table; the source is opened for reading only.
sf_count_t noWrite(const void*, sf_count_t, void*) { return 0; }

}  // namespace

// On false the caller's audio is left as it was.
bool audioFromBytes(const std::string& bytes, Audio& audio)
{
    ByteSource source{bytes};
    SF_VIRTUAL_IO io = {sourceLength, sourceSeek, sourceRead, noWrite, sourceTell};
    SF_INFO info = {};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (file == nullptr) return false;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
    // Shrinks to the frames really decoded, so bytes cut off early do not leave zeros at the end.
    audio.samples.resize(static_cast<size_t>(sf_readf_float(file, audio.samples.data(), info.frames) * info.channels));
    sf_close(file);
    return true;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Replaces existing contents; the temporary stream is flushed and closed when the statement ends.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The fixed seed and wrapping 32-bit arithmetic give the same noise on every call. One generator
// serves all channels in turn, so their hiss differs.
std::vector<float> testSignal(size_t frames, int channels, double sampleRate)
{
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    uint32_t noise = 12345;
    for (size_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame) / sampleRate;
        for (int channel = 0; channel < channels; ++channel) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 lie in [0, 1), which makes the hiss at most 0.05 in
            // magnitude.
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.1;
            // The low tone is 110 Hz in channel 0 and 165 Hz in channel 1, so swapped channels
            // show. The peaks sum to at most 0.4 + 0.25 + 0.05 = 0.7.
            const double tone = 0.4 * std::sin(6.283185307 * (110.0 + 55.0 * channel) * t) +
                                0.25 * std::sin(6.283185307 * 1234.5 * t);
            samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)] = static_cast<float>(tone + hiss);
        }
    }
    return samples;
}

}  // namespace host_testing
