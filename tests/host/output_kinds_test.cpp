// SPDX-License-Identifier: MIT
// What render does with every kind of file that OUT or --save-state can name: the exit
// status, the line on standard error, and afterwards the kind and content of every file
// involved. A render replaces a regular file only whole, writes devices and FIFOs in
// place, follows a symbolic link and keeps it, and never touches IN.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include "tests/host/case_name.h"
#include "tests/host/fifo_reader.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"
#include "tests/host/tmpfs_mount.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// At 48000 Hz these frames last half a second, the 0:00.5 that the RegularFile row expects. The
// count is also written out as text in kRendered and in the rows' file lists, so a new value must
// be put there as well.
constexpr size_t kFrames = 24000;  // 96 KB as 16-bit stereo: more than the full disk holds

// One thing made in the scratch folder before the render.
struct Made {
    // Picks the branch of the switch in the test. Rows are made in list order and after in.wav, so
    // a folder must stand before a file inside it, and a hard link's target must already exist. A
    // symbolic link may point to nothing.
    enum Kind { file, folder, symlink, hardlink, fifo, device, readOnlyMount, fullMount } kind;
    std::string name;
    std::string detail;  // the content, the link's target, or the device's "major,minor"
};

// One row of the table: what is made first, how the host is called, and all that must hold
// afterwards. The name becomes part of the test's name.
struct KindCase {
    const char* name;
    std::vector<Made> made;
    std::vector<std::string> options;  // after IN; "@name" is a file in the scratch folder
    int status;
    // Must match the whole of standard error, with the test adding the final newline. Since "."
    // does not match a newline in these expressions, a second line of output fails the row.
    const char* message;                // a regular expression for standard error
    // Compared as a whole list and in sorted order, so a temporary file left behind fails the row
    // just as a missing file does.
    std::vector<std::string> after;     // every file afterwards, as describe() tells it
    // Looked at only when the row makes a FIFO. Other rows leave it empty.
    const char* fifoGets = "";          // what the reader of the FIFO received, described
};

// GoogleTest finds this by its name and the argument's type, and prints the row's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Turns content into a short text that can be compared and read in a failure message. The order of
// the checks matters: the first that fits decides.
std::string describeBytes(const std::string& bytes, const std::string& input)
{
    // Must come before the audio check: IN is itself audio of 24000 frames, so an untouched IN
    // would otherwise read the same as a finished render.
    if (bytes == input) return "=IN";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    if (bytes.rfind("MPCP", 0) == 0) return "a state chunk";
    host_testing::Audio audio;
    if (host_testing::audioFromBytes(bytes, audio))
        return "audio, " + std::to_string(audio.frames()) + " frames";
    // Whatever is neither state nor audio is shown as it is. A file that kept its old content
    // gives "previous" in quotes, and an empty one gives a bare pair of quotes.
    return '"' + bytes + '"';
}

// "name: kind and content" for everything in the folder (a path ending in '/'), sorted,
// with folders opened.
std::vector<std::string> describe(const std::string& root, const std::string& input)
{
    // The names are cut to what follows root, so the expected lists need not know where the
    // scratch folder lies.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        names.push_back(entry.path().string().substr(root.size()));
    // The directory iterator promises no order. Sorting puts a folder directly before its own
    // content here, as "takes" before "takes/out.wav".
    std::sort(names.begin(), names.end());
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        const std::string path = root + name;
        // Zeroed because the result of lstat is not checked: after a failure the mode is 0, no
        // kind matches, and the entry goes to the last branch.
        struct stat status = {};
        // lstat looks at the link itself, where stat would report the file behind it. The kind
        // must be known before any content is read, since opening a FIFO to read would wait for a
        // writer.
        lstat(path.c_str(), &status);
        if (S_ISLNK(status.st_mode))
            lines.push_back(name + ": link to " + std::filesystem::read_symlink(path).string());
        else if (S_ISDIR(status.st_mode))
            lines.push_back(name + ": folder");
        else if (S_ISFIFO(status.st_mode))
            lines.push_back(name + ": FIFO");
        else if (S_ISCHR(status.st_mode))
            lines.push_back(name + ": character device " + std::to_string(major(status.st_rdev)) + "," +
                            std::to_string(minor(status.st_rdev)));
        else
            lines.push_back(name + ": " + describeBytes(host_testing::fileBytes(path), input));
    }
    return lines;
}

// Holds nothing of its own. Each row runs as a separate test with a scratch folder of its own.
class OutputKinds : public testing::TestWithParam<KindCase> {};

// Makes the row's files beside in.wav, runs the host once, then compares status, message, folder
// and FIFO content. A row that needs rights this machine does not give is skipped before the host
// starts.
TEST_P(OutputKinds, StatusMessageAndEveryFileAfterwards)
{
    const KindCase& c = GetParam();
    ScratchFolder folder;
    Audio audio;
    audio.samples = host_testing::testSignal(kFrames, 2, audio.sampleRate);
    host_testing::writeAudio(folder.path("in.wav"), audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Read back from the disk before the host runs, so that describeBytes compares the file's
    // exact bytes, header included.
    const std::string input = host_testing::fileBytes(folder.path("in.wav"));

    // Declared after folder and so destroyed before it. The mounts also last past the call to
    // describe, which must still see the files on them.
    std::vector<std::unique_ptr<host_testing::TmpfsMount>> mounts;
    // Stays empty unless the folder was locked with permission bits. The last line of the test
    // uses it to unlock that folder again.
    std::string lockedByPermissions;
    // Room for one reader: a second FIFO in the same row would replace the first.
    std::optional<host_testing::FifoReader> fifo;
    for (const Made& made : c.made) {
        const std::string path = folder.path(made.name);
        switch (made.kind) {
            case Made::file: host_testing::writeFile(path, made.detail); break;
            case Made::folder: ASSERT_EQ(mkdir(path.c_str(), 0755), 0); break;
            // The target is stored just as the row gives it. A relative target is resolved from
            // the link's own folder, so "takes/out.wav" stays inside the scratch folder, and
            // describe prints the same text back.
            case Made::symlink: ASSERT_EQ(::symlink(made.detail.c_str(), path.c_str()), 0); break;
            // Unlike a symbolic link's target, this path is resolved at once from the working
            // directory, so it needs the full scratch path.
            case Made::hardlink: ASSERT_EQ(link(folder.path(made.detail).c_str(), path.c_str()), 0); break;
            // The reader must be there before the host starts, because opening a FIFO to write
            // normally waits until another side opens it to read.
            case Made::fifo: fifo.emplace(path); break;
            case Made::device: {
                // stoi stops at the comma, so "1,3" gives 1 here. The next line starts after the
                // comma and gives 3.
                const unsigned majorNumber = static_cast<unsigned>(std::stoi(made.detail));
                const unsigned minorNumber = static_cast<unsigned>(std::stoi(made.detail.substr(made.detail.find(',') + 1)));
                if (geteuid() != 0 || mknod(path.c_str(), S_IFCHR | 0666, makedev(majorNumber, minorNumber)) != 0)
                    GTEST_SKIP() << "making a character device needs root";
                // Making the node can succeed where opening it is refused, for example on a file
                // system mounted with nodev. Such a machine would fail the row for a reason that
                // is not the host's. Nothing is written by the probe.
                const int probe = open(path.c_str(), O_WRONLY);
                if (probe < 0) GTEST_SKIP() << "this machine does not let a made device be opened";
                close(probe);
                break;
            }
            // Comes about in two ways, because root is not held back by permission bits: a plain
            // user gets a locked folder, root gets a read-only tmpfs. The row's message therefore
            // accepts either error text.
            case Made::readOnlyMount:
                if (geteuid() != 0) {
                    // Permissions hold a user back (not root): the folder's are enough.
                    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
                    // Must be written before the chmod, which takes away the right to add entries
                    // to the folder.
                    host_testing::writeFile(path + "/out.wav", "previous");
                    ASSERT_EQ(chmod(path.c_str(), 0555), 0);
                    lockedByPermissions = path;
                    break;
                }
                // Root goes on to the tmpfs code below, where made.kind still tells the two kinds
                // apart.
                [[fallthrough]];
            case Made::fullMount: {
                // A folder with one file in it, on a tmpfs of its own: read-only, or too small
                // for the render.
                mounts.push_back(std::make_unique<host_testing::TmpfsMount>(path, made.kind == Made::fullMount ? 64 : 256));
                if (!mounts.back()->mounted()) GTEST_SKIP() << "needs the right to mount a tmpfs";
                // Written while the mount still accepts writes. This small file fits on both
                // sizes, and the rows expect to find it unchanged afterwards.
                host_testing::writeFile(path + "/out.wav", "previous");
                // The kind is tested first, so a fullMount row never calls makeReadOnly and keeps
                // its mount writable. Its render must fail for want of space alone.
                if (made.kind == Made::readOnlyMount && !mounts.back()->makeReadOnly())
                    GTEST_SKIP() << "cannot make the tmpfs read-only";
                break;
            }
        }
    }

    std::vector<std::string> arguments = {"render", folder.path("in.wav")};
    // "@locked/out.wav" becomes the path of locked/out.wav in the scratch folder, while
    // "--save-state" is passed on unchanged.
    for (const std::string& option : c.options)
        arguments.push_back(option[0] == '@' ? folder.path(option.substr(1)) : option);
    const HostRun run = host_testing::runHost(arguments);
    // Collected once the host has ended, and before any check, so the reader is finished whatever
    // the outcome.
    const std::string received = fifo ? fifo->finish() : "";

    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex(std::string(c.message) + "\n"))) << run.err;
    // An empty name gives the scratch folder's own path, whose length describe cuts off every
    // entry. This must run before the folder is unlocked and the mounts go.
    EXPECT_EQ(describe(folder.path(""), input), c.after);
    if (fifo) {
        EXPECT_EQ(describeBytes(received, input), c.fifoGets);
    }
    // Gives the owner write permission back, without which a plain user could not remove out.wav
    // from the folder when cleaning up.
    if (!lockedByPermissions.empty()) chmod(lockedByPermissions.c_str(), 0755);
}

// For rows whose point is the state file: they ask only for a one-line summary naming in.wav and
// leave its details open.
const char* const kSummary = ".*/in\\.wav -> .*";
// The same text that describe gives for a rendered regular file, so a FIFO's reader must have
// received audio of the full length.
const char* kRendered = "audio, 24000 frames";

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputKinds,
    testing::Values(
        KindCase{"RegularFile", {{Made::file, "out.wav", "previous"}}, {"@out.wav"}, 0,
                 ".*/in\\.wav -> .*/out\\.wav: WAV 16-bit \\(as IN\\), TPDF dither, 48000 Hz stereo, 0:00\\.5",
                 {"in.wav: =IN", "out.wav: audio, 24000 frames"}},
        KindCase{"MissingFile", {}, {"@new.wav"}, 0, ".*/in\\.wav -> .*/new\\.wav: .*",
                 {"in.wav: =IN", "new.wav: audio, 24000 frames"}},
        KindCase{"Folder", {{Made::folder, "songs", ""}}, {"@songs"}, 2,
                 "hollowtide-host: .*/songs is a folder; name a file to write", {"in.wav: =IN", "songs: folder"}},
        KindCase{"SymlinkToAFile",
                 {{Made::folder, "takes", ""}, {Made::file, "takes/out.wav", "previous"},
                  {Made::symlink, "link.wav", "takes/out.wav"}},
                 {"@link.wav"}, 0, ".*/in\\.wav -> .*/link\\.wav: .*",
                 {"in.wav: =IN", "link.wav: link to takes/out.wav", "takes: folder", "takes/out.wav: audio, 24000 frames"}},
        KindCase{"SymlinkToNothingYet", {{Made::symlink, "link.wav", "made.wav"}}, {"@link.wav"}, 0,
                 ".*/in\\.wav -> .*/link\\.wav: .*",
                 {"in.wav: =IN", "link.wav: link to made.wav", "made.wav: audio, 24000 frames"}},
        KindCase{"SymlinkToIn", {{Made::symlink, "link.wav", "in.wav"}}, {"@link.wav"}, 2,
                 "hollowtide-host: OUT .*/link\\.wav is the input file itself; choose another name",
                 {"in.wav: =IN", "link.wav: link to in.wav"}},
        KindCase{"HardLinkToIn", {{Made::hardlink, "hard.wav", "in.wav"}}, {"@hard.wav"}, 2,
                 "hollowtide-host: OUT .*/hard\\.wav is the input file itself; choose another name",
                 {"hard.wav: =IN", "in.wav: =IN"}},
        // A FIFO is a pipe: WAV, which must go back to finish its header, arrives whole.
        KindCase{"FifoWithAReader", {{Made::fifo, "stream", ""}}, {"@stream"}, 0,
                 ".*/in\\.wav -> .*/stream: WAV 16-bit .*", {"in.wav: =IN", "stream: FIFO"}, kRendered},
        KindCase{"FifoTakingOggAsItComes", {{Made::fifo, "stream.ogg", ""}}, {"@stream.ogg"}, 0,
                 ".*/in\\.wav -> .*/stream\\.ogg: Ogg Vorbis .*", {"in.wav: =IN", "stream.ogg: FIFO"}, kRendered},
        KindCase{"CharacterDeviceLikeDevNull", {{Made::device, "null", "1,3"}}, {"@null"}, 0,
                 ".*/in\\.wav -> .*/null: WAV 16-bit .*", {"in.wav: =IN", "null: character device 1,3"}},
        KindCase{"CharacterDeviceLikeDevFull", {{Made::device, "full", "1,7"}}, {"@full"}, 1,
                 "hollowtide-host: cannot write .*/full: No space left on device",
                 {"full: character device 1,7", "in.wav: =IN"}},
        KindCase{"ReadOnlyFolder", {{Made::readOnlyMount, "locked", ""}}, {"@locked/out.wav"}, 1,
                 "hollowtide-host: cannot write .*/locked/out\\.wav: (Read-only file system|Permission denied)",
                 {"in.wav: =IN", "locked: folder", "locked/out.wav: \"previous\""}},
        KindCase{"FullDisk", {{Made::fullMount, "small", ""}}, {"@small/out.wav"}, 1,
                 "hollowtide-host: cannot write .*/small/out\\.wav: No space left on device",
                 {"in.wav: =IN", "small: folder", "small/out.wav: \"previous\""}},
        // --save-state takes the same care.
        KindCase{"StateIntoAFolder", {{Made::folder, "states", ""}}, {"@out.wav", "--save-state", "@states"}, 2,
                 "hollowtide-host: .*/states is a folder; name a file to write", {"in.wav: =IN", "states: folder"}},
        KindCase{"StateThroughASymlink",
                 {{Made::file, "state.bin", "previous"}, {Made::symlink, "current", "state.bin"}},
                 {"@out.wav", "--save-state", "@current"}, 0, kSummary,
                 {"current: link to state.bin", "in.wav: =IN", "out.wav: audio, 24000 frames", "state.bin: a state chunk"}},
        KindCase{"StateIntoAFifo", {{Made::fifo, "state.pipe", ""}}, {"@out.wav", "--save-state", "@state.pipe"}, 0,
                 kSummary, {"in.wav: =IN", "out.wav: audio, 24000 frames", "state.pipe: FIFO"}, "a state chunk"},
        KindCase{"StateIntoADevice", {{Made::device, "null", "1,3"}}, {"@out.wav", "--save-state", "@null"}, 0,
                 kSummary, {"in.wav: =IN", "null: character device 1,3", "out.wav: audio, 24000 frames"}}),
    host_testing::CaseName());

}  // namespace
