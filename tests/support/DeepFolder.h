#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A chain of nested folders below a folder, made and removed a level at a time through
// descriptors, so that its path may be longer than the kernel takes in one call. Files made in
// the deepest folder go with it.
class DeepFolder {
public:
    DeepFolder(const std::string& below, const std::string& name, int depth);
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    const std::string& path() const { return path_; }
    // Makes an empty file in the deepest folder; throws std::runtime_error where it cannot.
    void file(const std::string& name);

private:
    std::string name_;
    std::string path_;
    std::vector<int> levels_;
    std::vector<std::string> files_;
};

} // namespace testsupport
