// SPDX-License-Identifier: MIT
#include "tests/host/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace host_testing {

// The pidfd turns readable when the host exits, so next() can wait for that and for folder events
// in one poll.
FolderWatch::FolderWatch(const std::string& folder, const StartedHost& host)
    : events(inotify_init1(IN_CLOEXEC)), hostExit(static_cast<int>(syscall(SYS_pidfd_open, host.pid, 0)))
{
    if (events >= 0 && inotify_add_watch(events, folder.c_str(), IN_CREATE | IN_OPEN | IN_MOVED_TO) < 0) {
        close(events);
        events = -1;
    }
}

FolderWatch::~FolderWatch()
{
    if (events >= 0) close(events);
    if (hostExit >= 0) close(hostExit);
}

bool FolderWatch::next()
{
    if (events < 0 || hostExit < 0) return false;
    pollfd waited[] = {{events, POLLIN, 0}, {hostExit, POLLIN, 0}};
    while (poll(waited, 2, -1) < 0)
        if (errno != EINTR) return false;
    // The exit is looked at first, so events still queued when the host has gone are not reported.
    if (waited[1].revents != 0) return false;
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = read(events, buffer, sizeof buffer);
    lastOpened.clear();
    // One read can bring several records of different lengths: each is the fixed struct plus len
    // bytes of name, padded with NULs at which the string conversion stops.
    for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_OPEN) != 0 && event->len > 0) lastOpened += std::string(event->name) + "/";
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return got > 0;
}

bool FolderWatch::opened(const std::string& name, int times)
{
    for (int seen = 0; seen < times;) {
        if (!next()) return false;
        // The slash test keeps a longer name from counting: "in.wav/" is found at 2 in
        // "main.wav/", but an "a" stands before it.
        for (size_t at = lastOpened.find(name + "/"); at != std::string::npos; at = lastOpened.find(name + "/", at + 1))
            if (at == 0 || lastOpened[at - 1] == '/') ++seen;
    }
    return true;
}

}  // namespace host_testing
