// SPDX-License-Identifier: MIT
// Counts every heap call (malloc, calloc, realloc, free and the aligned forms, which
// operator new and delete end in) made anywhere in the process, the loaded plug-in
// included, while counting is on, and the bytes that they hold: what the calls took less
// what they gave back, in the allocator's usable sizes. Sanitizer builds keep their own
// allocator: there neither is available.
#pragma once

namespace reliability {

bool heapCallsCounted();
void countHeapCalls(bool on);
long heapCallCount();
long heapBytesHeld();

}  // namespace reliability
