// SPDX-License-Identifier: MIT
#include "host/formats/vst2/plugin_scan.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/formats/vst2/effect_check.h"
#include "host/formats/vst2/loaded_effect.h"
#include "host/formats/vst2/plugin_library.h"
#include "host/loading/library_file.h"
#include "host/loading/load_error.h"
#include "host/loading/plugin_text.h"

namespace host {

namespace {

// At most this many libraries are asked at a time.
constexpr long kMostChildren = 8;

intptr_t scanCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// In the child that asks one library, its answer on the pipe: 'Y' and the effect and
// product names, each ended by a NUL, or 'N' when it is no VST 2.x plug-in. What the
// library prints goes nowhere; the child ends as soon as it has answered, so that nothing
// the library does on closing or unloading counts.
[[noreturn]] void answerFromChild(const std::string& path, int answerPipe)
{
    const int nowhere = open("/dev/null", O_RDWR);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(nowhere, stream);
    std::string answer = "N";
    try {
        const PluginLibrary library(path);
        const LoadedEffect effect(library.entry(), &scanCallback);
        if (effect.get() != nullptr) {
            checkEffectRecord(*effect.get(), path);
            effect.dispatch(vst2::effOpen);
            answer = "Y";
            for (const auto& [opcode, longest] : {std::pair{vst2::effGetEffectName, vst2::kVstMaxEffectNameLen},
                                                  std::pair{vst2::effGetProductString, vst2::kVstMaxProductStrLen}}) {
                const int32_t request = opcode;
                answer += askText([&](void* buffer) { effect.dispatch(request, 0, 0, buffer); },
                                  static_cast<size_t>(longest));
                answer += '\0';
            }
        }
    } catch (const std::exception&) {
        answer = "N";
    }
    const bool written = write(answerPipe, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    _exit(written ? 0 : 1);
}

int64_t nowNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Child {
    size_t index;     // of the library in the paths
    pid_t pid;
    int answer;       // the pipe's end to read
    int64_t deadline;  // nowNanoseconds() when it is killed
};

// The answer a child left in its pipe, read once the child is gone (a process it
// started may still hold the pipe open).
ScannedLibrary answerOf(int answerPipe, bool ended, int status)
{
    fcntl(answerPipe, F_SETFL, O_NONBLOCK);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = read(answerPipe, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(got));
    close(answerPipe);
    if (!ended) return {{}, "it did not answer within " + std::to_string(kScanSeconds) + " s"};
    if (WIFSIGNALED(status))
        return {{}, std::string("it was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                        strsignal(WTERMSIG(status)) + ") when asked its name"};
    if (WEXITSTATUS(status) == 0 && answer == "N") return {};
    if (WEXITSTATUS(status) == 0 && answer.size() > 1 && answer[0] == 'Y' &&
        std::count(answer.begin(), answer.end(), '\0') == 2) {
        ScannedLibrary library;
        for (size_t start = 1; start < answer.size(); start = answer.find('\0', start) + 1)
            library.names.emplace_back(answer.c_str() + start);
        return library;
    }
    return {{}, "it exited with status " + std::to_string(WEXITSTATUS(status)) + " when asked its name"};
}

}  // namespace

std::vector<ScannedLibrary> scanLibraries(const std::vector<std::string>& paths)
{
    std::vector<ScannedLibrary> scanned(paths.size());
    std::vector<size_t> waiting;
    for (size_t i = 0; i < paths.size(); ++i) {
        try {
            checkLibraryFile(paths[i], "is not a VST 2.x plug-in");
            waiting.push_back(i);
        } catch (const std::exception&) {
        }
    }
    const size_t most = static_cast<size_t>(std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, kMostChildren));
    // SIGCHLD stays pending while blocked, so that an end between two looks is not missed.
    sigset_t childEnded, before;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnded, &before);
    std::vector<Child> running;
    for (size_t next = 0; next < waiting.size() || !running.empty();) {
        for (; next < waiting.size() && running.size() < most; ++next) {
            const size_t index = waiting[next];
            int answerPipe[2];
            if (pipe2(answerPipe, O_CLOEXEC) != 0) {
                scanned[index].failure = std::string("no pipe to ask it: ") + std::strerror(errno);
                continue;
            }
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                sigprocmask(SIG_SETMASK, &before, nullptr);
                close(answerPipe[0]);
                answerFromChild(paths[index], answerPipe[1]);
            }
            close(answerPipe[1]);
            if (pid < 0) {
                scanned[index].failure = std::string("no process to load it in: ") + std::strerror(errno);
                close(answerPipe[0]);
                continue;
            }
            running.push_back({index, pid, answerPipe[0], nowNanoseconds() + kScanSeconds * 1000000000LL});
        }
        bool reaped = false;
        const int64_t now = nowNanoseconds();
        for (auto child = running.begin(); child != running.end();) {
            int status = 0;
            const pid_t done = waitpid(child->pid, &status, WNOHANG);
            // Where SIGCHLD is ignored a child is reaped by itself: its answer tells.
            const bool ended = done == child->pid || (done < 0 && errno == ECHILD);
            if (!ended && now < child->deadline) {
                ++child;
                continue;
            }
            if (!ended) {
                kill(child->pid, SIGKILL);
                waitpid(child->pid, nullptr, 0);
            }
            scanned[child->index] = answerOf(child->answer, ended, status);
            child = running.erase(child);
            reaped = true;
        }
        if (reaped || running.empty()) continue;
        const int64_t earliest =
            std::min_element(running.begin(), running.end(), [](const Child& a, const Child& b) {
                return a.deadline < b.deadline;
            })->deadline;
        const int64_t left = std::max<int64_t>(earliest - now, 0);
        const timespec wait = {static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
        sigtimedwait(&childEnded, nullptr, &wait);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return scanned;
}

}  // namespace host
