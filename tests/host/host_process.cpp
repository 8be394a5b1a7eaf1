// SPDX-License-Identifier: MIT
#include "tests/host/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "tests/host/tree_under_test.h"

namespace host_testing {

namespace {

// Shared by all starts in this process: InstalledPeers fills it and its destructor empties it, so
// only one should be alive at a time.
std::vector<std::string> peers;

// Builds "sh script peers... -- emulator words... program arguments...". The emulator setting is
// split at white space, so an empty one adds no word and the program follows the "--" directly.
std::vector<std::string> commandLine(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"sh", underTest("HOLLOWTIDE_PLUGIN_FOLDERS")};
    command.insert(command.end(), peers.begin(), peers.end());
    command.push_back("--");
    std::istringstream emulator(underTest("HOLLOWTIDE_EMULATOR"));
    for (std::string word; emulator >> word;) command.push_back(word);
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string contents(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

StartedHost startProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& scratchFolder, const Streams& streams)
{
    StartedHost started;
    started.collectOut = streams.out.empty();
    started.collectErr = streams.err.empty();
    started.outPath = started.collectOut ? scratchFolder + "/host.stdout" : streams.out;
    started.errPath = started.collectErr ? scratchFolder + "/host.stderr" : streams.err;
    const std::vector<std::string> command = commandLine(program, arguments);
    std::vector<char*> argv;
    // The pointers lead into command, which must stay alive and unchanged until the exec.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    started.pid = fork();
    if (started.pid == 0) {
        // As a user's shell starts it, whatever this test ignores.
        signal(SIGPIPE, SIG_DFL);
        // Opened in the child, so that a FIFO whose other end is not open yet holds up the child
        // and not the test.
        const int in = open(streams.in.empty() ? "/dev/null" : streams.in.c_str(), O_RDONLY);
        const int out = open(started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // An open may itself have returned 0, 1 or 2 if that stream was closed; those numbers are
        // now the standard streams and must stay open.
        for (int descriptor : {in, out, err})
            if (descriptor > STDERR_FILENO) close(descriptor);
        execvp(argv[0], argv.data());
        // Ends the child without running the test's exit handlers or flushing its copied buffers;
        // 127 is what a shell gives for a command not found.
        _exit(127);
    }
    return started;
}

HostRun runProgram(const std::string& program, const std::vector<std::string>& arguments, const Streams& streams)
{
    char folder[] = "/tmp/hollowtide-run-XXXXXX";
    if (mkdtemp(folder) == nullptr) return {};
    const HostRun run = finishHost(startProgram(program, arguments, folder, streams));
    // rmdir removes only an empty folder, which this is once finishHost has unlinked the collected
    // files.
    rmdir(folder);
    return run;
}

}  // namespace

InstalledPeers::InstalledPeers(std::vector<std::string> paths) { peers = std::move(paths); }

InstalledPeers::~InstalledPeers() { peers.clear(); }

StartedHost startHost(const std::vector<std::string>& arguments, const std::string& scratchFolder,
                      const Streams& streams)
{
    return startProgram(underTest("HOLLOWTIDE_HOST"), arguments, scratchFolder, streams);
}

bool hasEnded(const StartedHost& started)
{
    // With WNOHANG a child still running leaves si_pid at 0, hence the zeroed struct. WNOWAIT
    // keeps the exit status for finishHost; a failing waitid, as for a child already collected,
    // counts as ended.
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

HostRun finishHost(const StartedHost& started)
{
    HostRun run;
    int status = 0;
    // When the wait fails, status keeps its -1. A host ended by signal 11 gives 128 + 11 = 139.
    if (waitpid(started.pid, &status, 0) == started.pid)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (started.collectOut) {
        run.out = contents(started.outPath);
        unlink(started.outPath.c_str());
    }
    if (started.collectErr) {
        run.err = contents(started.errPath);
        unlink(started.errPath.c_str());
    }
    return run;
}

HostRun runHost(const std::vector<std::string>& arguments, const Streams& streams)
{
    return runProgram(underTest("HOLLOWTIDE_HOST"), arguments, streams);
}

HostRun runHostCopy(const std::string& program, const std::vector<std::string>& arguments)
{
    return runProgram(program, arguments, {});
}

}  // namespace host_testing
