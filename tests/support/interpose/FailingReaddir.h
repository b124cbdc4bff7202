#pragma once

#include <string>

namespace testsupport {

// Linked into a test executable, this library stands in for readdir and readdir64 in the whole
// process, as its definitions come before the C library's. While one of these exists, every
// read of its folder gives that many entries ("." and ".." among them) and then fails with the
// errno, as a disk or a network folder that breaks down part-way does; a rewind starts the count
// again.
class ReaddirFailure {
public:
    ReaddirFailure(const std::string& folder, int entriesBefore, int error);
    ~ReaddirFailure();
    ReaddirFailure(const ReaddirFailure&) = delete;
    ReaddirFailure& operator=(const ReaddirFailure&) = delete;

    // False where the folder could not be looked at: reads of it do not fail.
    bool failing() const { return failing_; }

private:
    bool failing_ = false;
};

} // namespace testsupport
