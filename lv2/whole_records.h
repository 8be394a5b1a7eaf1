// SPDX-License-Identifier: MIT
// Walks a sequence's events and an object's properties as a host may forward them, from a
// UI, a network or a file, unchecked: only records that lie whole inside their container
// are visited, and nothing outside it is read.
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>

namespace lv2 {

inline const LV2_Atom& atomOf(const LV2_Atom_Event& event) { return event.body; }
inline const LV2_Atom& atomOf(const LV2_Atom_Property_Body& property) { return property.value; }

// Calls visit for each Record (an event or a property: a fixed head that ends in an atom,
// followed by that atom's body) in the size bytes at begin, each padded to 8 bytes. The
// walk ends at the first record whose head or body would reach past them: what follows it
// cannot be found. The offsets are 64-bit, so that no claimed size wraps them. True when
// the walk visited every record there is room for, false when it ended at a broken one.
template <typename Record, typename Visit>
bool forEachWholeRecord(const void* begin, uint32_t size, Visit&& visit)
{
    const auto* bytes = static_cast<const uint8_t*>(begin);
    for (uint64_t offset = 0; offset + sizeof(Record) <= size;) {
        // Atoms are 8-byte aligned, and so is every padded record after the first.
        const auto& record = *static_cast<const Record*>(static_cast<const void*>(bytes + offset));
        const uint64_t bodySize = atomOf(record).size;
        if (offset + sizeof(Record) + bodySize > size) return false;
        visit(record);
        offset += sizeof(Record) + ((bodySize + 7) & ~uint64_t{7});
    }
    return true;
}

}  // namespace lv2
