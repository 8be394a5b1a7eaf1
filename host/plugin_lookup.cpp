// SPDX-License-Identifier: MIT
#include "host/lv2_plugin.h"
#include "host/plugin_lookup.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "host/effect_check.h"
#include "host/case_insensitive.h"
#include "host/failure.h"
#include "host/plugin_loader.h"
#include "host/plugin_text.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The names HOLLOW TIDE is installed under: its package's, and the build's own.
const char* const kOwnLibraryNames[] = {"hollowtide.so", HOLLOWTIDE_PLUGIN_NAME};

// "urn:...", "http://...": an LV2 plug-in's name, never a VST 2.x one's.
bool looksLikeUri(const std::string& text)
{
    // The part before the first ':' must start with a letter and hold just letters, digits, '+',
    // '-' or '.': "urn:x" passes, while "dir/a:b" fails on the '/' and stays a path.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Every library in the folder and its subfolders, sorted by path.
std::vector<std::string> librariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() == ".so" && entry->is_regular_file(error)) found.push_back(entry->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

intptr_t scanCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// How long a library may take to load and report its names; a library that takes longer
// is taken for one that hangs.
constexpr int kScanSeconds = 10;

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

// What asking a library in a child process gave: its names, or none for a library that
// is no VST 2.x plug-in, or why it gave no answer.
struct ScanAnswer {
    std::vector<std::string> names;
    std::string failure;
};

std::string why(bool ended, int status)
{
    if (!ended) return "it did not answer within " + std::to_string(kScanSeconds) + " s";
    if (WIFSIGNALED(status))
        return std::string("it was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ") when asked its name";
    return "it exited with status " + std::to_string(WEXITSTATUS(status)) + " when asked its name";
}

// Loads the library in a process of its own, which a crash, a hang or an exit of the
// library cannot take the host with it; the child is killed after kScanSeconds.
ScanAnswer askInChild(const std::string& path)
{
    int answerPipe[2];
    if (pipe2(answerPipe, O_CLOEXEC) != 0) return {{}, std::string("no pipe: ") + std::strerror(errno)};
    sigset_t childEnded, before;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnded, &before);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        close(answerPipe[0]);
        answerFromChild(path, answerPipe[1]);
    }
    close(answerPipe[1]);
    int status = 0;
    bool ended = false;
    if (child > 0) {
        timespec deadline = {};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += kScanSeconds;
        for (;;) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            // Where SIGCHLD is ignored the child is reaped by itself: its answer tells.
            if (done == child || (done < 0 && errno == ECHILD)) {
                ended = true;
                break;
            }
            timespec now = {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int64_t left = (deadline.tv_sec - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
            if (left <= 0) break;
            const timespec wait = {static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
            sigtimedwait(&childEnded, nullptr, &wait);
        }
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // The child is gone; whatever it wrote is in the pipe, which a process it started may
    // still hold open.
    fcntl(answerPipe[0], F_SETFL, O_NONBLOCK);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = read(answerPipe[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(got));
    close(answerPipe[0]);
    if (child < 0) return {{}, std::string("no process to load it in: ") + std::strerror(errno)};
    if (ended && (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        if (answer == "N") return {};
        if (answer.size() > 1 && answer[0] == 'Y' && std::count(answer.begin(), answer.end(), '\0') == 2) {
            ScanAnswer names;
            for (size_t start = 1; start < answer.size(); start = answer.find('\0', start) + 1)
                names.names.emplace_back(answer.c_str() + start);
            return names;
        }
    }
    return {{}, why(ended, status)};
}

// Whether the library's effect reports name as its effect or product name; never for a
// library that is no VST 2.x plug-in for this processor. A library that fails when asked
// is named on standard error and left out.
bool answersTo(const std::string& path, const std::string& name)
{
    try {
        checkElfHeader(path);
    } catch (const std::exception&) {
        return false;
    }
    const ScanAnswer answer = askInChild(path);
    if (!answer.failure.empty()) std::fprintf(stderr, "hollowtide-host: skipped %s: %s\n", path.c_str(), answer.failure.c_str());
    return std::any_of(answer.names.begin(), answer.names.end(),
                       [&](const std::string& reported) { return !reported.empty() && equalIgnoringCase(reported, name); });
}

std::string listed(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    return list;
}

std::string ownFolder()
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::string path(self, static_cast<size_t>(length));
    // The trailing '/' is kept so that callers can append a file name directly: "/opt/bin/host"
    // gives "/opt/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

std::string folderList() { return listed(vstFolders()); }

}  // namespace

std::vector<std::string> vstFolders()
{
    std::vector<std::string> folders;
    // Keeps the first place of a folder named twice and drops empty names, such as the middle one
    // in "/a::/b".
    auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    if (const char* path = std::getenv("VST_PATH")) {
        const std::string list = path;
        for (size_t start = 0; start <= list.size();) {
            // Without a further ':' find returns npos, which min turns into the end of the list.
            // The last part then sets start to size + 1, which ends the loop.
            const size_t colon = std::min(list.find(':', start), list.size());
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') add(std::string(home) + "/.vst");
    add("/usr/lib/vst");
    add("/usr/local/lib/vst");
    return folders;
}

std::optional<std::string> findVstPlugin(const std::string& request)
{
    std::error_code error;
    if (fs::is_directory(request, error) || looksLikeUri(request)) return std::nullopt;
    if (request.find('/') != std::string::npos || fs::exists(request, error)) return request;
    std::vector<std::vector<std::string>> folders;
    for (const std::string& folder : vstFolders()) folders.push_back(librariesIn(folder));
    for (const std::vector<std::string>& libraries : folders)
        for (const std::string& library : libraries) {
            const fs::path path(library);
            if (equalIgnoringCase(path.filename(), request) || equalIgnoringCase(path.stem(), request)) return library;
        }
    // An earlier folder's plug-in hides a later one's of the same name; two in one folder
    // leave the choice to the user.
    for (const std::vector<std::string>& libraries : folders) {
        std::vector<std::string> answering;
        for (const std::string& library : libraries)
            if (std::none_of(answering.begin(), answering.end(),
                             [&](const std::string& found) { return fs::equivalent(found, library, error); }) &&
                answersTo(library, request))
                answering.push_back(library);
        if (answering.size() > 1)
            throw Failure(kExitUsage, "the name '" + request + "' is ambiguous: " + listed(answering) +
                                          " answer to it; name the library's path");
        if (!answering.empty()) return answering.front();
    }
    return std::nullopt;
}

std::string locatePlugin(const std::string& request)
{
    if (!request.empty()) {
        if (namesLv2Plugin(request)) return request;
        if (const std::optional<std::string> found = findVstPlugin(request)) return *found;
        const std::vector<std::string> uris = findLv2Plugins(request);
        if (uris.size() > 1)
            throw Failure(kExitUsage, "the name '" + request + "' is ambiguous: the LV2 plug-ins " + listed(uris) +
                                          " have it; name the URI");
        if (!uris.empty()) return uris.front();
        throw Failure(kExitFailed, "no plug-in named '" + request + "' in " + folderList());
    }
    const std::string beside = ownFolder();
    for (const char* name : kOwnLibraryNames)
        if (!beside.empty() && readable(beside + name)) return beside + name;
    for (const std::string& folder : vstFolders())
        for (const char* name : kOwnLibraryNames)
            if (readable(folder + "/" + name)) return folder + "/" + name;
    throw Failure(kExitFailed, "HOLLOW TIDE is neither beside this program nor installed (" + folderList() +
                                   "); name a plug-in with --plugin");
}

}  // namespace host
