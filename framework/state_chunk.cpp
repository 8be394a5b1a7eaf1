#include "framework/plugin.h"

namespace rad {

const std::vector<uint8_t>& Plugin::getChunk() { return chunkBuffer; }
bool Plugin::setChunk(const void*, size_t) { return false; }

}  // namespace rad
