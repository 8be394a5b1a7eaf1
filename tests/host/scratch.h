// SPDX-License-Identifier: MIT
// A fresh folder for one test's files, removed with everything in it at the end, and
// audio files read and written through libsndfile.
#pragma once

#include <string>
#include <vector>

namespace host_testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const { return folder + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const { return namesIn(folder); }
    static std::vector<std::string> namesIn(const std::string& path);

private:
    std::string folder;
};

struct Audio {
    int sampleRate = 48000;
    int channels = 2;
    int format = 0;  // libsndfile's, as read
    std::vector<float> samples;  // interleaved

    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

void writeAudio(const std::string& path, const Audio& audio, int format);
Audio readAudio(const std::string& path);
// Reads audio from a file's bytes; false when they are no audio file.
bool audioFromBytes(const std::string& bytes, Audio& audio);

std::string fileBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// A deterministic test signal: a few sines and some noise, at most 0.8 in magnitude.
std::vector<float> testSignal(size_t frames, int channels, double sampleRate);

}  // namespace host_testing
