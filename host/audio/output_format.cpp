// SPDX-License-Identifier: MIT
#include "host/audio/output_format.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "host/text/case_insensitive.h"
#include "host/text/failure.h"

namespace host {

namespace {

// One row of the table that turns names and extensions into libsndfile's container codes. Rows are
// told apart by address, not by major, which "ogg" and "opus" share. A usualSamples without
// integer bits marks the container as compressed.
struct Container {
    const char* name;  // as --format takes it, and its usual extension
    const char* shown;
    int major;
    int usualSamples;  // for samples it cannot keep
    std::vector<const char*> otherExtensions;
};

// The table is static, so the Container pointers and references handed out below stay valid. Order
// matters: it is the order of names in messages, and a search by major finds the first row that
// matches.
const std::vector<Container>& containers()
{
    static const std::vector<Container> table = {
        {"wav", "WAV", SF_FORMAT_WAV, SF_FORMAT_PCM_24, {}},
        {"flac", "FLAC", SF_FORMAT_FLAC, SF_FORMAT_PCM_24, {}},
        {"ogg", "Ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, {}},
        {"opus", "Ogg", SF_FORMAT_OGG, SF_FORMAT_OPUS, {}},
        {"aiff", "AIFF", SF_FORMAT_AIFF, SF_FORMAT_PCM_24, {"aif"}},
        {"w64", "W64", SF_FORMAT_W64, SF_FORMAT_PCM_24, {}},
        {"caf", "CAF", SF_FORMAT_CAF, SF_FORMAT_PCM_24, {}},
        {"au", "AU", SF_FORMAT_AU, SF_FORMAT_PCM_24, {}},
        {"mp3", "MP3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, {}},
    };
    return table;
}

struct SampleFormat {
    const char* bits;  // as --bits takes it
    // chooseOutputFormat takes the first subtype that the container can hold.
    std::vector<int> subtypes;  // in order of preference: WAV holds 8 bits only unsigned
};

// The order here is also the order in which an error message lists what a container holds.
const std::vector<SampleFormat>& sampleFormats()
{
    static const std::vector<SampleFormat> table = {
        {"8", {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8}}, {"16", {SF_FORMAT_PCM_16}},   {"24", {SF_FORMAT_PCM_24}},
        {"32", {SF_FORMAT_PCM_32}},                  {"float", {SF_FORMAT_FLOAT}}, {"double", {SF_FORMAT_DOUBLE}},
    };
    return table;
}

// These are the sample rates that the Opus codec itself works with.
bool opusTakes(int sampleRate)
{
    const int rates[] = {8000, 12000, 16000, 24000, 48000};
    return std::find(std::begin(rates), std::end(rates), sampleRate) != std::end(rates);
}

// Asks libsndfile whether it accepts the combination, without opening a file. A true answer is not
// a promise for every encoding, so chooseOutputFormat adds checks of its own.
bool writable(int format, int channels, int sampleRate)
{
    SF_INFO check = {};
    check.samplerate = sampleRate;
    check.channels = channels;
    check.format = format;
    return sf_format_check(&check) == SF_TRUE;
}

// The containers that the installed libsndfile writes.
std::vector<const Container*> installed()
{
    std::vector<const Container*> found;
    // Tests each container with its usual samples, so one whose encoder libsndfile was built
    // without drops out. Stereo at 48000 Hz is a probe that suits all the rows, Opus included.
    for (const Container& container : containers())
        if (writable(container.major | container.usualSamples, 2, 48000)) found.push_back(&container);
    return found;
}

// Joins words for a message: "8", "16" and "24" become "8, 16 or 24". A single word stands alone
// and an empty list gives empty text.
std::string joined(const std::vector<std::string>& words, const char* prefix)
{
    std::string text;
    for (size_t k = 0; k < words.size(); ++k) {
        if (k > 0) text += k + 1 == words.size() ? " or " : ", ";
        text += prefix + words[k];
    }
    return text;
}

// The prefix is "." where the message speaks of extensions and empty where it speaks of --format.
std::string installedNames(const char* prefix)
{
    std::vector<std::string> names;
    for (const Container* container : installed()) {
        names.emplace_back(container->name);
        for (const char* other : container->otherExtensions) names.emplace_back(other);
    }
    return joined(names, prefix);
}

const Container* byName(const std::string& name)
{
    // Table names are in lower case, so lowering the argument makes the comparison ignore case.
    const std::string wanted = lowered(name);
    for (const Container* container : installed())
        if (wanted == container->name) return container;
    return nullptr;
}

// Expects lower case without the dot, as extensionOf returns it. The other extensions lead to the
// same row: "aif" and "aiff" give one pointer.
const Container* byExtension(const std::string& extension)
{
    for (const Container* container : installed()) {
        if (extension == container->name) return container;
        for (const char* other : container->otherExtensions)
            if (extension == other) return container;
    }
    return nullptr;
}

// For callers that cannot go on without a container: an unknown name ends in a Failure, so the
// reference is to a real row.
const Container& namedByFormat(const std::string& name)
{
    const Container* container = byName(name);
    if (container == nullptr) throw Failure(kExitUsage, "unknown format '" + name + "'; use " + installedNames(""));
    return *container;
}

// The extension of a path's last component, in lower case; empty when it has none.
std::string extensionOf(const std::string& path)
{
    // The folders are cut off first, so that the dot in "takes.v2/mix" is not taken for an
    // extension.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A name that starts with its one dot, such as ".wav", is a hidden file and has no extension.
    // "mix.final.WAV" gives "wav".
    if (dot == std::string::npos || dot == 0) return "";
    return lowered(name.substr(dot + 1));
}

std::string samplesShown(int subtype)
{
    switch (subtype) {
        case SF_FORMAT_PCM_S8: return "8-bit";
        case SF_FORMAT_PCM_U8: return "8-bit unsigned";
        case SF_FORMAT_PCM_16: return "16-bit";
        case SF_FORMAT_PCM_24: return "24-bit";
        case SF_FORMAT_PCM_32: return "32-bit";
        case SF_FORMAT_FLOAT: return "32-bit float";
        case SF_FORMAT_DOUBLE: return "64-bit float";
        case SF_FORMAT_VORBIS: return "Vorbis";
        case SF_FORMAT_OPUS: return "Opus";
        case SF_FORMAT_MPEG_LAYER_III: return "MP3";
        default: break;
    }
    // Encodings not named above, such as ADPCM, get libsndfile's own name, and a plain word if it
    // has none.
    SF_FORMAT_INFO info = {};
    info.format = subtype;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) return info.name;
    return "samples";
}

// The 0 for float and compressed samples does two jobs: it leaves the quantizer out in
// AudioFile::write and marks compressed containers in chooseOutputFormat.
int integerBitsOf(int subtype)
{
    switch (subtype) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_PCM_32: return 32;
        default: return 0;
    }
}

// What --bits names for these samples (8-bit ones are signed in some containers and
// unsigned in others), or nullptr for other encodings.
const SampleFormat* plainSamples(int subtype)
{
    // Either kind of 8-bit sample leads to the "8" row, so unsigned input can become signed output
    // where the container wants that.
    for (const SampleFormat& sample : sampleFormats())
        if (std::find(sample.subtypes.begin(), sample.subtypes.end(), subtype) != sample.subtypes.end()) return &sample;
    return nullptr;
}

std::string containerShown(const Container* container, int major)
{
    // The row is preferred when there is one. It is null when IN's container is kept, and then
    // major is looked up.
    if (container != nullptr) return container->shown;
    for (const Container& known : containers())
        if (known.major == major) return known.shown;
    // An extensible WAV file is a .wav file to its user.
    if (major == SF_FORMAT_WAVEX) return "WAV";
    SF_FORMAT_INFO info = {};
    info.format = major;
    // libsndfile's name without its maker, "PAF (Ensoniq PARIS)" as "PAF".
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) {
        const std::string name = info.name;
        // Without " (" find returns npos, and substr then keeps the whole name.
        return name.substr(0, name.find(" ("));
    }
    return "IN's container";
}

}  // namespace

// Returns the table's spelling, so "FLAC" gives "flac".
std::string extensionOfFormat(const std::string& container) { return namedByFormat(container).name; }

// Settles the container first, from --format, OUT's extension or IN, then the samples, from
// --bits, the container or IN. The sample rate check for Opus comes last, as it needs the final
// subtype. Reasons are gathered on the way for the description.
OutputFormat chooseOutputFormat(int inputFormat, int channels, int sampleRate, bool inputIsStandardInput,
                                const std::string& output, const std::string& containerName, const std::string& bits)
{
    // An unknown --format throws here, before OUT is looked at.
    const Container* requested = containerName.empty() ? nullptr : &namedByFormat(containerName);
    const std::string extension = output == "-" ? "" : extensionOf(output);
    // An unknown extension gives null too. That is an error only without --format: "mix.xyz" with
    // --format flac is written as FLAC.
    const Container* named = extension.empty() ? nullptr : byExtension(extension);
    // Standard output names no container: IN's is kept, as for an OUT without an extension,
    // and from one pipe into another the one that every reader of a pipe takes.
    std::string containerReason;
    if (output == "-" && requested == nullptr) {
        containerReason = inputIsStandardInput ? "WAV as IN is - too" : "container as IN's";
        if (inputIsStandardInput) named = byName("wav");
    }
    // Comparing rows accepts "mix.aif" with aiff, which share one, and refuses "mix.ogg" with
    // opus, which have two although their major is the same.
    if (requested != nullptr && named != nullptr && requested != named)
        throw Failure(kExitUsage, "OUT " + output + " names " + extension + " but --format says " +
                                      lowered(containerName) + "; make them agree");
    if (requested == nullptr && named == nullptr && !extension.empty())
        throw Failure(kExitUsage, "OUT " + output + ": ." + extension + " names no format this host writes; use " +
                                      installedNames(".") + ", or give --format");

    const Container* container = requested != nullptr ? requested : named;
    // Keeping IN's container means its type bits alone; its sample format and byte order are
    // masked off.
    const int major = container != nullptr ? container->major : inputFormat & SF_FORMAT_TYPEMASK;
    const int inputSamples = inputFormat & SF_FORMAT_SUBMASK;
    const std::string shown = containerShown(container, major);
    // Ogg, Opus and MPEG files hold their one kind of compressed samples.
    const bool compressed = container != nullptr && integerBitsOf(container->usualSamples) == 0;

    int subtype = 0;
    std::string reason;
    if (!bits.empty()) {
        const std::string wanted = lowered(bits);
        const auto sample = std::find_if(sampleFormats().begin(), sampleFormats().end(),
                                         [&](const SampleFormat& s) { return wanted == s.bits; });
        if (sample == sampleFormats().end())
            throw Failure(kExitUsage, "unknown sample format '" + bits + "'; use 8, 16, 24, 32, float or double");
        // A subtype of 0 means nothing found yet, so the first writable candidate wins. For 8 bits
        // in WAV the signed one is refused and the unsigned one taken.
        for (int candidate : sample->subtypes)
            if (subtype == 0 && !compressed && writable(major | candidate, channels, sampleRate)) subtype = candidate;
        if (subtype == 0) {
            std::vector<std::string> held;
            // Tries the other sample formats at the same channels and rate, so the message offers
            // what would work for this very input.
            for (const SampleFormat& other : sampleFormats())
                if (!compressed && std::any_of(other.subtypes.begin(), other.subtypes.end(), [&](int candidate) {
                        return writable(major | candidate, channels, sampleRate);
                    }))
                    held.emplace_back(other.bits);
            const std::string why = held.empty() ? "it stores compressed samples, not a number of bits"
                                                 : "it holds " + joined(held, "");
            throw Failure(kExitUsage, shown + " cannot hold --bits " + bits + ": " + why);
        }
        reason = "--bits " + wanted;
    } else if (compressed) {
        subtype = container->usualSamples;
        // Vorbis input for an .ogg file is described "as IN", though it is encoded again; PCM
        // input is described as "compressed".
        reason = inputSamples == subtype ? "as IN" : "compressed";
    } else {
        // Plain samples go into any container that holds them; other encodings (u-law,
        // ADPCM, MP3, ...) only into IN's own: libsndfile accepts some combinations that it
        // then cannot write.
        const SampleFormat* plain = plainSamples(inputSamples);
        // u-law from a WAV file may stay u-law in WAV, but for FLAC the loop is skipped and the
        // usual samples are taken below.
        if (plain != nullptr || major == (inputFormat & SF_FORMAT_TYPEMASK))
            for (int candidate : plain != nullptr ? plain->subtypes : std::vector<int>{inputSamples})
                if (subtype == 0 && writable(major | candidate, channels, sampleRate)) subtype = candidate;
        if (subtype != 0) {
            reason = "as IN";
        } else {
            // Without a row there are no usual samples to fall back on, so the user has to name a
            // container. Standard output has no extension to give, so the advice leaves that out.
            if (container == nullptr)
                throw Failure(kExitUsage, "libsndfile cannot write IN's format (" + shown + "); give OUT " +
                                              (output == "-" ? "" : "an extension or ") + "--format");
            // A 32-bit float WAV written to FLAC ends here with 24-bit samples.
            subtype = container->usualSamples;
            reason = shown + " cannot hold IN's " + samplesShown(inputSamples);
        }
    }
    // libsndfile finds this out only when the encoder starts, after the render.
    if (subtype == SF_FORMAT_OPUS && !opusTakes(sampleRate))
        throw Failure(kExitUsage, "OUT " + output + ": Opus takes audio at 8000, 12000, 16000, 24000 or 48000 Hz, and IN is at " +
                                      std::to_string(sampleRate) + " Hz; this host does not resample: choose another format");
    // The description joins the parts found above: 16-bit WAV input to standard output gives "WAV
    // 16-bit (as IN; container as IN's)".
    OutputFormat chosen;
    chosen.format = major | subtype;
    chosen.integerBits = integerBitsOf(subtype);
    // Holds for Vorbis and Opus alike, as both use the Ogg container. It lets AudioFile::write
    // send them straight to a pipe; the others go through a temporary file there.
    chosen.streams = major == SF_FORMAT_OGG;
    // "MPEG MP3" says it twice.
    chosen.description = (major == SF_FORMAT_MPEG ? "" : shown + " ") + samplesShown(subtype) + " (" + reason +
                         (containerReason.empty() ? "" : "; " + containerReason) + ")";
    return chosen;
}

}  // namespace host
