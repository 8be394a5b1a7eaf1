// SPDX-License-Identifier: MIT
// Atoms that lie about their sizes, as a host that forwards them from a UI, a network or a
// file may send them. The sequence's own size is right; inside it, an event or a property
// claims more than is left. Each sequence ends at the last byte of a readable page with an
// inaccessible page behind it, so that a single byte read past its end stops the program.
// What lies whole inside the sequence takes effect, the rest is skipped: the output is the
// same, bit for bit, as that of a sequence holding only the whole events.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>

#include "tests/lv2/in_process_plugin.h"
#include "tests/lv2/lv2_host.h"

namespace {

// Two pages, the second one inaccessible.
class GuardedPage {
public:
    GuardedPage() : pageSize(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    {
        void* mapped = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        pages = static_cast<uint8_t*>(mapped);
        if (mprotect(pages + pageSize, pageSize, PROT_NONE) != 0) {
            munmap(pages, 2 * pageSize);
            pages = nullptr;
        }
    }
    ~GuardedPage()
    {
        if (pages != nullptr) munmap(pages, 2 * pageSize);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool valid() const { return pages != nullptr; }
    // Copies the bytes so that their last one is the readable page's last.
    const void* placeAtEnd(const std::vector<uint8_t>& bytes)
    {
        uint8_t* start = pages + pageSize - bytes.size();
        std::memcpy(start, bytes.data(), bytes.size());
        return start;
    }

private:
    size_t pageSize;
    uint8_t* pages = nullptr;
};

// The URIDs that a lie is written with.
struct Uris {
    uint32_t object;
    uint32_t position;
    uint32_t atomLong;
    uint32_t atomDouble;
    uint32_t frame;
    uint32_t beatsPerMinute;
};

// A malformed record as 32-bit words, appended to a well-formed sequence as its last bytes.
struct Lie {
    const char* name;
    std::vector<uint32_t> (*words)(const Uris& uris);
};

void PrintTo(const Lie& lie, std::ostream* out) { *out << lie.name; }

const Lie kLies[] = {
    {"EventHeaderCutShort", [](const Uris&) { return std::vector<uint32_t>{0, 0}; }},
    {"EventBodyPastTheEnd", [](const Uris& u) { return std::vector<uint32_t>{0, 0, 8, u.object}; }},
    // A whole time:Position with one whole property, claiming a second one.
    {"ObjectClaimsMoreThanItsEvent",
     [](const Uris& u) {
         return std::vector<uint32_t>{0, 0, 8 + 24 + 24, u.object, 0, u.position, u.frame, 0, 8, u.atomLong, 96000, 0};
     }},
    // On a 32-bit address space the next event's address wraps round to this one's.
    {"EventSizeWrapsTheAddressSpace",
     [](const Uris& u) { return std::vector<uint32_t>{0, 0, 0xFFFFFFF0u, u.object, 0, u.position}; }},
    {"PropertyHeaderCutShort",
     [](const Uris& u) { return std::vector<uint32_t>{0, 0, 16, u.object, 0, u.position, u.beatsPerMinute, 0}; }},
    {"PropertyValuePastTheObject",
     [](const Uris& u) {
         return std::vector<uint32_t>{0, 0, 24, u.object, 0, u.position, u.beatsPerMinute, 0, 8, u.atomDouble};
     }},
    {"PropertyValueSizeWrapsTheAddressSpace",
     [](const Uris& u) {
         return std::vector<uint32_t>{0, 0, 24, u.object, 0, u.position, u.beatsPerMinute, 0, 0xFFFFFFF8u, u.atomDouble};
     }},
};

class Lv2MalformedAtoms : public testing::TestWithParam<Lie> {
protected:
    // A run that loops for ever fails too, rather than stalling the suite.
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }

    Uris uris()
    {
        return {map.map(LV2_ATOM__Object), map.map(LV2_TIME__Position), map.map(LV2_ATOM__Long),
                map.map(LV2_ATOM__Double), map.map(LV2_TIME__frame),    map.map(LV2_TIME__beatsPerMinute)};
    }

    lv2_testing::UridMap map;
};

lv2_testing::Position playing()
{
    lv2_testing::Position position;
    position.bar = 3;
    position.beatsPerMinute = 133.0f;
    return position;
}

TEST_P(Lv2MalformedAtoms, NothingOutsideTheSequenceIsRead)
{
    GuardedPage page;
    ASSERT_TRUE(page.valid());
    lv2_testing::InProcessPlugin guarded(map);
    lv2_testing::InProcessPlugin reference(map);
    ASSERT_NE(guarded.handle, nullptr);
    ASSERT_NE(reference.handle, nullptr);

    // A whole position at frame 0, then the lie, also at frame 0 where it has a time; both
    // are read again in the second run.
    reference.events({{0, playing()}});
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(reference.sequence.data());
    std::vector<uint8_t> bytes(sizeof(LV2_Atom) + sequence->atom.size);
    std::memcpy(bytes.data(), sequence, bytes.size());
    const std::vector<uint32_t> lie = GetParam().words(uris());
    const size_t lieBytes = lie.size() * sizeof(uint32_t);
    bytes.resize(bytes.size() + lieBytes);
    std::memcpy(bytes.data() + bytes.size() - lieBytes, lie.data(), lieBytes);
    const auto sequenceSize = static_cast<uint32_t>(bytes.size() - sizeof(LV2_Atom));
    std::memcpy(bytes.data(), &sequenceSize, sizeof sequenceSize);
    guarded.connectControl(page.placeAtEnd(bytes));

    for (int run = 0; run < 2; ++run) {
        guarded.run(256);
        reference.run(256);
        EXPECT_EQ(std::memcmp(guarded.outLeft.data(), reference.outLeft.data(), 256 * sizeof(float)), 0) << run;
        EXPECT_EQ(std::memcmp(guarded.outRight.data(), reference.outRight.data(), 256 * sizeof(float)), 0) << run;
    }
}

INSTANTIATE_TEST_SUITE_P(EachLie, Lv2MalformedAtoms, testing::ValuesIn(kLies),
                         [](const testing::TestParamInfo<Lie>& row) { return std::string(row.param.name); });

}  // namespace
