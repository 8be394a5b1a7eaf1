// SPDX-License-Identifier: MIT
#include "host/audio/audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/output/descriptor_io.h"
#include "host/output/interruption.h"
#include "host/text/failure.h"

namespace host {

// A file descriptor seen through libsndfile's virtual I/O: every error is kept (libsndfile
// itself does not report a failed seek), and a destination that cannot seek accepts only
// the seeks that stay where it is.
struct AudioFile::Sink {
    // Stays -1 until AudioFile::write picks the destination's descriptor or a temporary one;
    // ownsDescriptor decides whether the destructor closes it.
    int descriptor = -1;
    bool ownsDescriptor = false;  // a temporary copy, sent to the destination at the end
    bool seeks = true;
    off_t base = 0;  // where the file starts in the descriptor
    // The offset and length are kept here, relative to base, so length and tell can answer for a
    // pipe too, where lseek fails.
    sf_count_t position = 0;
    sf_count_t end = 0;
    int error = 0;

    ~Sink()
    {
        if (ownsDescriptor) ::close(descriptor);
    }

    static Sink& of(void* data) { return *static_cast<Sink*>(data); }
    static sf_count_t length(void* data) { return of(data).end; }
    static sf_count_t tell(void* data) { return of(data).position; }

    // Turns the three whence forms into one target from the start of the audio. With position 100
    // and end 500, offset -20 gives 80 for SEEK_CUR and 480 for SEEK_END.
    static sf_count_t seek(sf_count_t offset, int whence, void* data)
    {
        Sink& sink = of(data);
        const sf_count_t target = offset + (whence == SEEK_CUR ? sink.position : whence == SEEK_END ? sink.end : 0);
        // Comes before the check of seeks, so a pipe can still answer a seek to its current place.
        if (target == sink.position) return target;
        if (!sink.seeks || target < 0) return sink.failed(ESPIPE);
        // base is added for the system call but left out of position, which libsndfile sees as
        // starting at 0.
        if (lseek(sink.descriptor, sink.base + static_cast<off_t>(target), SEEK_SET) < 0) return sink.failed(errno);
        return sink.position = target;
    }

    static sf_count_t read(void* buffer, sf_count_t count, void* data)
    {
        Sink& sink = of(data);
        // Bytes already sent down a pipe cannot be read back, so this reports the end of the file.
        if (!sink.seeks) return 0;
        const ssize_t got = readSome(sink.descriptor, buffer, static_cast<size_t>(count));
        if (got < 0) {
            sink.failed(errno);
            return 0;
        }
        sink.position += got;
        return got;
    }

    static sf_count_t write(const void* bytes, sf_count_t count, void* data)
    {
        Sink& sink = of(data);
        // After a first error nothing more is written, since later bytes could land at the wrong
        // place after a failed seek. The short count tells libsndfile that the write failed.
        if (sink.error != 0) return 0;
        if (!writeAll(sink.descriptor, bytes, static_cast<size_t>(count))) {
            sink.failed(errno);
            return 0;
        }
        sink.position += count;
        // Rewriting the header must not shorten the file: after 1000 bytes, a seek to 0 and a
        // write of 44 leave position at 44 and end at 1000.
        sink.end = std::max(sink.end, sink.position);
        return count;
    }

    sf_count_t failed(int what)
    {
        // The first error is the cause and later ones may be its effects, so it is not
        // overwritten. The -1 is what a seek returns on failure.
        if (error == 0) error = what;
        return -1;
    }
};

AudioFile::AudioFile(SNDFILE* file, const SF_INFO& info, std::string name)
    : handle(file), fileInfo(info), shownName(std::move(name))
{
}

// The moved-from object gets a null handle, so its destructor does not close the file. The Sink
// stays at its address on the heap, which libsndfile still holds as its user data.
AudioFile::AudioFile(AudioFile&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)),
      fileInfo(other.fileInfo),
      shownName(std::move(other.shownName)),
      sink(std::move(other.sink)),
      destination(other.destination),
      quantizer(other.quantizer),
      integers(std::move(other.integers))
{
}

AudioFile::~AudioFile()
{
    // sf_close may still write through the Sink. Members are destroyed after this body, so the
    // Sink is alive for that. This path does not send a temporary copy to the destination; close()
    // does.
    if (handle != nullptr) sf_close(handle);
}

namespace {

// The most of a pipe that is kept: over three hours of 48 kHz 16-bit stereo, and a bound that
// stops an endless stream (yes, /dev/zero) before it fills the temporary folder.
constexpr uint64_t kLargestPipedInput = uint64_t{2} << 30;

// Standard input as a file libsndfile can seek in: itself when it is a regular file,
// else all of it kept in a temporary file first.
int seekableStandardInput()
{
    struct stat status = {};
    // A regular file needs no copy, and returning STDIN_FILENO itself is how read() knows that it
    // must not be closed.
    if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) return STDIN_FILENO;
    if (isatty(STDIN_FILENO) == 1)
        throw Failure(kExitUsage, "standard input is a terminal; send the audio to it from a file or a pipe");
    const int copy = unnamedTemporaryFile("standard input");
    char buffer[1 << 16];
    uint64_t kept = 0;
    for (;;) {
        const ssize_t got = readSome(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0) break;
        // Keeps the reason for a failed read before ::close can replace errno.
        const int error = errno;
        // The test of got comes first, so a failed read's -1 is not added to kept as a huge
        // unsigned number. The sum is checked before the chunk is stored; exactly 2 GiB still
        // passes.
        if (got > 0 && (kept += static_cast<uint64_t>(got)) > kLargestPipedInput) {
            ::close(copy);
            throw Failure(kExitFailed, "standard input is longer than 2 GiB, the most of a pipe this host keeps; "
                                       "name the file as IN instead");
        }
        if (got < 0 || !writeAll(copy, buffer, static_cast<size_t>(got))) {
            ::close(copy);
            throwIfInterrupted();
            throw Failure(kExitFailed, std::string(got < 0 ? "cannot read standard input: "
                                                           : "cannot keep standard input in a temporary file: ") +
                                           std::strerror(got < 0 ? error : errno));
        }
    }
    // Writing left the offset at the end of the copy; libsndfile must start reading at its
    // beginning.
    lseek(copy, 0, SEEK_SET);
    return copy;
}

}  // namespace

AudioFile AudioFile::read(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* file = nullptr;
    if (path == "-") {
        const int descriptor = seekableStandardInput();
        // SF_TRUE hands the temporary copy to libsndfile, which closes it in sf_close; the
        // process's own standard input stays open.
        file = sf_open_fd(descriptor, SFM_READ, &info, descriptor != STDIN_FILENO ? SF_TRUE : SF_FALSE);
        if (file == nullptr) {
            if (descriptor != STDIN_FILENO) ::close(descriptor);
            throw Failure(kExitFailed, std::string("cannot read standard input: ") + sf_strerror(nullptr));
        }
        return AudioFile(file, info, "standard input");
    }
    // libsndfile words a missing or unreadable file oddly; the system says it plainly.
    if (access(path.c_str(), R_OK) != 0) throw Failure(kExitFailed, "cannot read " + path + ": " + std::strerror(errno));
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw Failure(kExitFailed, "cannot read " + path + ": " + sf_strerror(nullptr));
    return AudioFile(file, info, path);
}

AudioFile AudioFile::write(const OutputFile& destination, int sampleRate, int channels, const OutputFormat& format,
                           bool dither)
{
    auto sink = std::make_unique<Sink>();
    // A WAV file for a pipe goes through the temporary file, while Ogg goes to the pipe directly
    // because it is written front to back.
    if (destination.seekable() || format.streams) {
        sink->descriptor = destination.descriptor();
        sink->seeks = destination.seekable();
        // The audio starts at the descriptor's current offset, so later seeks back to the header
        // land there and not on bytes before it.
        sink->base = sink->seeks ? lseek(sink->descriptor, 0, SEEK_CUR) : 0;
    } else {
        sink->descriptor = unnamedTemporaryFile(destination.name());
        sink->ownsDescriptor = true;
    }
    // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
    SF_VIRTUAL_IO io = {Sink::length, Sink::seek, Sink::read, Sink::write, Sink::tell};
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format.format;
    // libsndfile keeps this raw pointer until sf_close, so the Sink must live as long as the
    // handle. Opening may already write a header, hence the check of sink->error below.
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, sink.get());
    if (file == nullptr) {
        throwIfInterrupted();
        throw Failure(kExitFailed, "cannot write " + destination.name() + ": " +
                                       (sink->error != 0 ? std::strerror(sink->error) : sf_strerror(nullptr)));
    }
    // Without this, floats beyond full scale could wrap round when libsndfile converts them to
    // integers.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // From here the AudioFile owns the handle and closes it if a later step throws.
    AudioFile audio(file, info, destination.name());
    audio.sink = std::move(sink);
    audio.destination = &destination;
    // Float and compressed samples have 0 integer bits and get no quantizer, which sends
    // writeFrames down its float path.
    if (format.integerBits > 0) audio.quantizer.emplace(format.integerBits, dither);
    return audio;
}

int64_t AudioFile::readFrames(float* interleaved, int64_t frames)
{
    const sf_count_t got = sf_readf_float(handle, interleaved, frames);
    // A short count is normal at the end of the audio, so libsndfile's error state tells the two
    // apart. Callers see the end as fewer frames than they asked for, down to 0.
    if (got < frames && sf_error(handle) != SF_ERR_NO_ERROR)
        throw Failure(kExitFailed, "cannot read " + shownName + ": " + sf_strerror(handle));
    return got;
}

void AudioFile::failWriting() const
{
    // An interruption can make a write fail, so it is reported ahead of the write error. Next
    // comes the system's error from the Sink, which is more exact than libsndfile's message.
    throwIfInterrupted();
    throw Failure(kExitFailed, "cannot write " + shownName + ": " +
                                   (sink->error != 0 ? std::strerror(sink->error) : sf_strerror(handle)));
}

void AudioFile::writeFrames(const float* interleaved, int64_t frames)
{
    sf_count_t written = 0;
    if (quantizer) {
        // The count is in samples, not frames: 512 stereo frames need 1024 integers. The vector is
        // a member so that its storage is reused from call to call.
        integers.resize(static_cast<size_t>(frames * fileInfo.channels));
        quantizer->quantize(interleaved, integers.data(), integers.size());
        written = sf_writef_int(handle, integers.data(), frames);
    } else {
        written = sf_writef_float(handle, interleaved, frames);
    }
    // A full count is not enough, because a failed seek shows up in sink->error alone.
    if (written != frames || sink->error != 0) failWriting();
}

void AudioFile::close()
{
    // The handle is cleared first, so the destructor does not close it again if something below
    // throws. This needs an AudioFile from write(), as one from read() has no Sink.
    const int error = sf_close(std::exchange(handle, nullptr));
    if (sink->error != 0) failWriting();
    if (error != 0) throw Failure(kExitFailed, "cannot write " + shownName + ": " + sf_error_number(error));
    // Without a temporary copy, the bytes have already gone to the destination.
    if (!sink->ownsDescriptor) return;
    // The whole file, now that its header is complete.
    lseek(sink->descriptor, 0, SEEK_SET);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = readSome(sink->descriptor, buffer, sizeof buffer);
        if (got < 0) {
            // failWriting takes its message from sink->error, and the handle is null by now, so
            // the error has to be put there first.
            sink->error = errno;
            failWriting();
        }
        if (got == 0) break;
        destination->write(buffer, static_cast<size_t>(got));
    }
}

}  // namespace host
