#pragma once

#include <string>

namespace testsupport {

// Binds a folder read-only onto itself, so that nothing in it can be renamed (root does not
// heed permissions, but it does heed a read-only mount). Undone at destruction.
class ReadOnlyBind {
public:
    static std::string unavailableReason();

    explicit ReadOnlyBind(std::string folder); // throws std::runtime_error where refused
    ~ReadOnlyBind();
    ReadOnlyBind(const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

private:
    std::string folder_;
};

// The immutable flag of a file (chattr +i), which refuses its rename even to root; cleared at
// destruction so that the file can be removed. error() is 0, or the errno of a volume or user
// that cannot set it.
class ImmutableFile {
public:
    explicit ImmutableFile(std::string path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    int error() const { return error_; }

private:
    std::string path_;
    int error_ = 0;
};

} // namespace testsupport
