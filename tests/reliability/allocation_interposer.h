// SPDX-License-Identifier: MIT
// Counts every heap call (malloc, calloc, realloc, free and the aligned forms, which
// operator new and delete end in) made anywhere in the process, the loaded plug-in
// included, while counting is on. Sanitizer builds keep their own allocator: there the
// count is not available.
#pragma once

namespace reliability {

bool heapCallsCounted();
void countHeapCalls(bool on);
long heapCallCount();

}  // namespace reliability
