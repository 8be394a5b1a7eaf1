// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_state_file.h"

#include <cstring>

#include "host/text/failure.h"

namespace host {

namespace {

// Turns a Vst3State into the bytes of a state file and back. Writing appends the mark, version,
// class id and two length-prefixed parts in order; reading walks the same order with a Reader,
// whose position moves past each field once its bytes are known to be there. A short, overlong or
// foreign file ends in a Failure, so a returned state accounts for every byte.
constexpr char kMagic[8] = {'V', 'S', 'T', '3', 'S', 'T', 'A', 'T'};
constexpr uint32_t kVersion = 1;

void appendNumber(std::vector<char>& bytes, uint64_t value, int size)
{
    // Shifts rather than a memory copy, so the lowest byte comes first on any processor: 300 in 4
    // bytes becomes 2C 01 00 00.
    for (int k = 0; k < size; ++k) bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

void appendPart(std::vector<char>& bytes, const std::vector<uint8_t>& part)
{
    appendNumber(bytes, part.size(), 8);
    bytes.insert(bytes.end(), part.begin(), part.end());
}

class Reader {
public:
    Reader(const std::vector<char>& bytes, const std::string& path) : data(bytes), name(path) {}

    uint64_t number(int size)
    {
        need(static_cast<uint64_t>(size));
        uint64_t value = 0;
        // The step through uint8_t keeps a char of 0x80 or more from being sign-extended over the
        // higher bytes.
        for (int k = 0; k < size; ++k) value |= static_cast<uint64_t>(static_cast<uint8_t>(data[at + k])) << (8 * k);
        at += static_cast<size_t>(size);
        return value;
    }

    std::vector<uint8_t> part(const char* which)
    {
        const uint64_t length = number(8);
        // Comparing with the bytes left, not adding length to at, cannot overflow however large
        // the claim, and it comes before the vector is allocated.
        if (length > data.size() - at)
            throw Failure(kExitFailed, name + " is truncated: its " + which + " state claims " + std::to_string(length) +
                                           " bytes, " + std::to_string(data.size() - at) + " are left");
        std::vector<uint8_t> bytes(data.begin() + static_cast<ptrdiff_t>(at),
                                   data.begin() + static_cast<ptrdiff_t>(at + length));
        at += static_cast<size_t>(length);
        return bytes;
    }

    void need(uint64_t count) const
    {
        if (count > data.size() - at) throw Failure(kExitFailed, name + " is truncated: it ends inside its header");
    }

    size_t left() const { return data.size() - at; }
    // Must never pass data.size(): the subtractions in need, part and left are unsigned and would
    // wrap to a huge count. readVst3StateFile moves it by hand only after isVst3StateFile or need.
    size_t at = 0;

private:
    const std::vector<char>& data;
    const std::string& name;
};

}  // namespace

std::vector<char> vst3StateFileBytes(const Vst3State& state)
{
    std::vector<char> bytes(kMagic, kMagic + sizeof kMagic);
    appendNumber(bytes, kVersion, 4);
    bytes.insert(bytes.end(), state.classId.bytes, state.classId.bytes + sizeof state.classId.bytes);
    appendPart(bytes, state.component);
    appendPart(bytes, state.controller);
    return bytes;
}

bool isVst3StateFile(const std::vector<char>& bytes)
{
    // The size test comes first, so memcmp never reads past a shorter or empty input.
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

Vst3State readVst3StateFile(const std::vector<char>& bytes, const std::string& path)
{
    if (!isVst3StateFile(bytes))
        throw Failure(kExitFailed, path + " is not a VST 3 state file of hollowtide-host (it does not begin with VST3STAT)");
    Reader reader(bytes, path);
    reader.at = sizeof kMagic;
    const uint64_t version = reader.number(4);
    if (version != kVersion)
        throw Failure(kExitFailed, path + " is a VST 3 state file of version " + std::to_string(version) +
                                       "; this host reads version " + std::to_string(kVersion));
    Vst3State state;
    reader.need(sizeof state.classId.bytes);
    std::memcpy(state.classId.bytes, bytes.data() + reader.at, sizeof state.classId.bytes);
    reader.at += sizeof state.classId.bytes;
    state.component = reader.part("component");
    state.controller = reader.part("controller");
    if (reader.left() != 0)
        throw Failure(kExitFailed, path + " is not a VST 3 state file: " + std::to_string(reader.left()) +
                                       " bytes follow its controller state");
    return state;
}

std::string classIdText(const vst3::Iid& classId)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : classId.bytes) {
        // High half first: the byte 0x3F gives 3F.
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace host
