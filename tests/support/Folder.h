#pragma once

#include <set>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder below $TMPDIR (or /tmp), removed with everything in it at destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The names in a folder exactly as readdir gives them, sorted by bytes, without "." and "..".
std::vector<std::string> namesIn(const std::string& folder);

// Everything stored below a folder, whatever its names: a file by its content, a symbolic link
// by its target. Equal before and after means nothing was lost, replaced or duplicated.
std::multiset<std::string> contentsBelow(const std::string& folder);

// Both throw std::runtime_error where the system refuses.
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

} // namespace testsupport
