/*
 * Opens, reads, writes and closes sound files, turning libsndfile's error codes into Failure, and
 * picks the format that a new file is written in. The two static functions are the way in: each
 * opens a handle and passes it to the private constructor, and from then on the object owns it. A
 * writer should end with close(), which reports a failed finish; the destructor also closes the
 * handle but drops the result. outputFormat stands apart and touches no file: it only asks
 * libsndfile which combinations exist.
 */
#include "host/audio_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "host/failure.h"

namespace host {

AudioFile::AudioFile(SNDFILE* file, const SF_INFO& info, std::string path)
    : handle(file), fileInfo(info), filePath(std::move(path))
{
}

// The source is left with a null handle, which its destructor skips, so the file is closed once.
AudioFile::AudioFile(AudioFile&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), fileInfo(other.fileInfo), filePath(std::move(other.filePath))
{
}

AudioFile::~AudioFile()
{
    if (handle != nullptr) sf_close(handle);
}

AudioFile AudioFile::read(const std::string& path)
{
    // libsndfile words a missing or unreadable file oddly; the system says it plainly.
    if (access(path.c_str(), R_OK) != 0) throw Failure(kExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    // libsndfile expects a zero format when opening for reading, and fills in the rest from the
    // file's header.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // No handle exists after a failed open, so the reason is asked for with a null one.
    if (file == nullptr) throw Failure(kExitFailed, "cannot read " + path + ": " + sf_strerror(nullptr));
    return AudioFile(file, info, path);
}

AudioFile AudioFile::write(const std::string& path, int sampleRate, int channels, int format)
{
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw Failure(kExitFailed, "cannot write " + path + ": " + sf_strerror(nullptr));
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return AudioFile(file, info, path);
}

int64_t AudioFile::readFrames(float* interleaved, int64_t frames)
{
    const sf_count_t got = sf_readf_float(handle, interleaved, frames);
    // A short count alone is the end of the file and is returned as it is, 0 once nothing is left.
    // Only a short count together with an error throws.
    if (got < frames && sf_error(handle) != SF_ERR_NO_ERROR)
        throw Failure(kExitFailed, "cannot read " + filePath + ": " + sf_strerror(handle));
    return got;
}

void AudioFile::writeFrames(const float* interleaved, int64_t frames)
{
    if (sf_writef_float(handle, interleaved, frames) != frames)
        throw Failure(kExitFailed, "cannot write " + filePath + ": " + sf_strerror(handle));
}

void AudioFile::close()
{
    // The handle is emptied before the result is looked at, so that the destructor does not close
    // it again when this throws. The message comes from the error number because the handle is
    // gone by then.
    const int error = sf_close(std::exchange(handle, nullptr));
    if (error != 0) throw Failure(kExitFailed, "cannot write " + filePath + ": " + sf_error_number(error));
}

namespace {

// The format asked for by name, or the input's when none was asked for.
int chosen(const std::map<std::string, int>& table, const std::string& name, int kept, const char* what,
           const char* choices)
{
    if (name.empty()) return kept;
    const auto found = table.find(name);
    if (found == table.end())
        throw Failure(kExitUsage, "unknown " + std::string(what) + " '" + name + "'; use " + choices);
    return found->second;
}

}  // namespace

int outputFormat(int inputFormat, int channels, const std::string& container, const std::string& bits)
{
    static const std::map<std::string, int> containers = {
        {"wav", SF_FORMAT_WAV}, {"flac", SF_FORMAT_FLAC}, {"aiff", SF_FORMAT_AIFF},
        {"ogg", SF_FORMAT_OGG}, {"w64", SF_FORMAT_W64},   {"caf", SF_FORMAT_CAF}};
    static const std::map<std::string, int> sampleFormats = {
        {"8", SF_FORMAT_PCM_S8},   {"16", SF_FORMAT_PCM_16},   {"24", SF_FORMAT_PCM_24},
        {"32", SF_FORMAT_PCM_32},  {"float", SF_FORMAT_FLOAT}, {"double", SF_FORMAT_DOUBLE}};

    // The mask keeps only the container, so the input's byte order is not carried over.
    const int major = chosen(containers, container, inputFormat & SF_FORMAT_TYPEMASK, "format",
                             "wav, flac, aiff, ogg, w64 or caf");
    const int subtype = chosen(sampleFormats, bits, inputFormat & SF_FORMAT_SUBMASK, "sample format",
                               "8, 16, 24, 32, float or double");
    SF_INFO check = {};
    // sf_format_check wants a rate too, and this function is given none, so 48000 fills the field.
    check.samplerate = 48000;
    check.channels = channels;
    check.format = major | subtype;
    if (sf_format_check(&check)) return check.format;
    // Sample formats asked for by name are never swapped for others; the fallbacks below serve
    // only a format kept from the input. A float WAV turned into FLAC gets 24 bits, and a 16-bit
    // WAV turned into Ogg fails both PCM tries and ends at Vorbis.
    if (!bits.empty())
        throw Failure(kExitUsage, (container.empty() ? std::string("the input's format") : "--format " + container) +
                                      " cannot hold --bits " + bits);
    // The container changed and cannot keep the input's samples: its usual ones.
    for (int fallback : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_VORBIS}) {
        check.format = major | fallback;
        if (sf_format_check(&check)) return check.format;
    }
    throw Failure(kExitUsage, "libsndfile cannot write " + container + " files");
}

}  // namespace host
