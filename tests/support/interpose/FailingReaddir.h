#pragma once

#include <string>

namespace testsupport {

// Linked into a test executable, this library stands in for readdir and readdir64 in the whole
// process, as its definitions come before the C library's: while failing, every read of one
// folder gives that many entries and then fails with the errno, as a disk or a network folder
// that breaks down part-way does. A rewind starts the count again. False where the folder
// cannot be looked at.
bool failReaddirPartWay(const std::string& folder, int entriesBefore, int error);
void stopFailingReaddir();

} // namespace testsupport
