// SPDX-License-Identifier: MIT
// The audio files that the host's command-line checks need, made and compared with
// libsndfile by a program of the target's own (so no process is forked under qemu-user):
//   audio_tool write FILE FRAMES CHANNELS   a 24-bit 48 kHz WAV of a few sines
//   audio_tool same FILE_A FILE_B           exit 0 when both hold the same frames
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int write(const char* path, long frames, int channels)
{
    SF_INFO info = {};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "audio_tool: cannot write %s: %s\n", path, sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (long frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<size_t>(frame * channels + channel)] =
                0.4f * std::sin(0.031f * static_cast<float>(frame) * static_cast<float>(channel + 1)) +
                0.2f * std::sin(0.0021f * static_cast<float>(frame));
    sf_writef_float(file, samples.data(), frames);
    return sf_close(file) == 0 ? 0 : 1;
}

bool read(const char* path, SF_INFO& info, std::vector<float>& samples)
{
    info = {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "audio_tool: cannot read %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return true;
}

int same(const char* first, const char* second)
{
    SF_INFO a, b;
    std::vector<float> left, right;
    if (!read(first, a, left) || !read(second, b, right)) return 1;
    if (a.channels != b.channels || a.samplerate != b.samplerate || left != right) {
        std::fprintf(stderr, "audio_tool: %s and %s differ\n", first, second);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "write") == 0) return write(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "same") == 0) return same(argv[2], argv[3]);
    std::fprintf(stderr, "usage: audio_tool write FILE FRAMES CHANNELS | same FILE_A FILE_B\n");
    return 2;
}
