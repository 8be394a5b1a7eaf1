// SPDX-License-Identifier: MIT
// The signals that end a render early (INT, TERM, HUP, QUIT, PIPE): each is noted instead
// of killing the process, so that the work in progress stops at its next check and
// cleans up behind itself; the exit status is then 128 plus the signal's number.
#pragma once

namespace host {

// Installs the handlers. Blocking calls (opening a FIFO, writing to a full pipe) return
// early with EINTR when a signal arrives, so their callers can look here.
void stopOnSignals();

// The signal that arrived first, or 0.
int arrivedSignal();

// Throws Failure with status 128 + the signal's number when one has arrived.
void throwIfInterrupted();

}  // namespace host
