// SPDX-License-Identifier: MIT
// The thread that a plug-in's audio calls run on, apart from the thread that made it: the
// caller hands it one call at a time and waits until it is done, so that the calls stay in
// order and never overlap, and the plug-in sees the two threads that its format names.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace host {

class AudioThread {
public:
    AudioThread();
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Runs work() there and returns when it has returned; work must not throw.
    template <typename Work>
    void run(Work& work)
    {
        runCall([](void* context) { (*static_cast<Work*>(context))(); }, &work);
    }
    bool isCurrent() const { return std::this_thread::get_id() == thread.get_id(); }

private:
    void runCall(void (*call)(void*), void* context);
    void serve();

    std::mutex mutex;
    std::condition_variable changed;
    // Written by the caller under the mutex, cleared by the audio thread when done.
    void (*pendingCall)(void*) = nullptr;
    void* pendingContext = nullptr;
    bool quitting = false;  // written by the destructor, read by the audio thread
    std::thread thread;
};

}  // namespace host
