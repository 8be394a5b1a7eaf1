// SPDX-License-Identifier: MIT
// Which file a name on the command line stands for, so that a command can refuse to write
// over a file it reads or writes under another name: an existing file by its device and
// inode (a hard link or a symbolic link is the same file), a name that is not there yet by
// the canonical path that writing creates.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

enum class Access { Read, Write };

class NamedFile {
public:
    // subject names it at the start of a message ("OUT", "--save-state"), object as the
    // file another one is ("the input file itself"). "-" is standard input when read and
    // standard output when written.
    NamedFile(const std::string& path, Access access, std::string subject, std::string object);

    const std::string& path() const { return name; }
    // False for names that are no file to lose: a character device (/dev/null, a
    // terminal), a socket, or a name that cannot be looked at.
    bool isSameFileAs(const NamedFile& other) const;

    std::string subject;
    std::string object;

private:
    std::string name;
    bool known = false;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string created;  // the canonical path, for a name not there yet
};

// Throws Failure with status 2 when the file is one of the others: "SUBJECT PATH is OBJECT;
// choose another name", for the first of them.
void refuseIfShared(const NamedFile& file, const std::vector<NamedFile>& others);

// The same for each written file, against the others and the written ones before it.
void refuseSharedFiles(const std::vector<NamedFile>& written, const std::vector<NamedFile>& others);

// The folder that a name is in: "." for a bare name.
std::string folderOf(const std::string& path);

// The name that a chain of symbolic links ends in when the last one points nowhere yet:
// the file that writing to path creates. Throws Failure for a loop.
std::string danglingTarget(const std::string& path);

}  // namespace host
