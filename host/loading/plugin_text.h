// SPDX-License-Identifier: MIT
// Texts asked of a plug-in. Plug-ins write past the published lengths routinely, and a
// broken one may write kilobytes: each request gets a buffer far larger than any text,
// with an inaccessible page behind it, and the answer is cut to the text's own length.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace host {

// The parameter texts are held to 31 characters, the 32-byte buffer hosts hand in
// practice, rather than the published 8 that real plug-ins overrun; the other texts to the
// lengths the VST 2.x records publish (vst2/interface.h).
constexpr size_t kParameterTextLength = 31;

// Calls ask with a zeroed buffer of the generous size and returns what it wrote, up to
// its first NUL, cut to longest characters.
std::string askText(const std::function<void(void* buffer)>& ask, size_t longest);

// The buffer itself, zeroed, for requests that answer through a pointer variable or a
// record: whatever the plug-in writes there lands in room of ours.
void* guardedBuffer();
constexpr size_t kGuardedBufferSize = 64 * 1024;

}  // namespace host
