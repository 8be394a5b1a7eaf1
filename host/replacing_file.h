// A file written under a temporary name beside its destination and renamed onto it only
// when complete, so a failed or interrupted write leaves the destination as it was.
#pragma once

#include <cstddef>
#include <string>

namespace host {

class ReplacingFile {
public:
    // Creates the temporary file; throws Failure when the destination's folder is not writable.
    explicit ReplacingFile(const std::string& destination);
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::string& temporaryPath() const { return temporary; }
    // Fills the temporary file with these bytes; throws Failure.
    void write(const void* data, size_t size) const;
    // Renames the temporary file onto the destination.
    void commit();

private:
    std::string destination;
    std::string temporary;
    bool committed = false;
};

// Writes bytes to path through a ReplacingFile.
void writeWholeFile(const std::string& path, const void* data, size_t size);

// True when both paths name one existing file (the same device and inode).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace host
