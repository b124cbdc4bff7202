#pragma once

#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A fresh folder of its own for a test, "<name>-XXXXXX" below $TMPDIR (or /tmp), removed with
// everything in it at destruction, also where a test has closed folders inside it. Made 0700,
// as mkdtemp makes it; a test that lets another user in opens it itself.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name = "lettrix-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string at(const std::string& relative) const { return path_ + "/" + relative; }

    // An empty file, or a folder, inside; both throw std::runtime_error where the system refuses.
    void makeFile(const std::string& relative, mode_t mode = 0644) const;
    void makeFolder(const std::string& relative) const;

private:
    std::string path_;
};

// The names in a folder exactly as readdir gives them, sorted by bytes, without "." and "..".
std::vector<std::string> namesIn(const std::string& folder);

// Everything stored below a folder, whatever its names: a file by its content, a symbolic link
// by its target. Equal before and after means nothing was lost, replaced or duplicated.
std::multiset<std::string> contentsBelow(const std::string& folder);

// A file with exactly this content, made or replaced; its content. Both throw
// std::runtime_error where the system refuses.
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// A file for each name in a folder, its content the name it was made with: a file's content
// tells which one it was after any rename.
void writeFilesHoldingTheirNames(const std::string& folder, const std::vector<std::string>& names);

} // namespace testsupport
