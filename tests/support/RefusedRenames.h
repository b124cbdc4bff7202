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

// A flag of a file or folder that refuses renames even to root (chattr +i, chattr +a on a
// folder), cleared at destruction so that it can be removed. error() is 0, or the errno of a
// volume that has no such flags.
class FileFlag {
public:
    enum Kind { Immutable, AppendOnly };

    FileFlag(std::string path, Kind kind);
    ~FileFlag();
    FileFlag(const FileFlag&) = delete;
    FileFlag& operator=(const FileFlag&) = delete;

    int error() const { return error_; }

private:
    std::string path_;
    int flag_;
    int error_;
};

} // namespace testsupport
