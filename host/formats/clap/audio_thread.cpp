// SPDX-License-Identifier: MIT
#include "host/formats/clap/audio_thread.h"

namespace host {

// Runs calls one at a time on a second thread, handing each over through pendingCall under one
// mutex and one condition variable. serve() clears pendingCall once the call has returned, which
// is what runCall() waits for. The thread member is declared last, so serve() starts with the
// other members already built.
AudioThread::AudioThread() : thread([this] { serve(); }) {}

AudioThread::~AudioThread()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    changed.notify_all();
    thread.join();
}

// Callers must take turns, since there is one slot for a call. From the audio thread itself this
// would wait forever.
void AudioThread::runCall(void (*call)(void*), void* context)
{
    std::unique_lock<std::mutex> lock(mutex);
    pendingCall = call;
    pendingContext = context;
    changed.notify_all();
    changed.wait(lock, [this] { return pendingCall == nullptr; });
}

void AudioThread::serve()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return quitting || pendingCall != nullptr; });
        // Woken with no call pending means quitting; a call still pending is run first.
        if (pendingCall == nullptr) return;
        // The call runs without the lock: the caller waits for it all the same.
        lock.unlock();
        pendingCall(pendingContext);
        lock.lock();
        pendingCall = nullptr;
        changed.notify_all();
    }
}

}  // namespace host
