#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Runs body as a user whom file modes bind: directly for an ordinary user, for root in a child
// process that has become user and group nobody (65534). Gives body's result, which must fit
// in an exit status (0 to 255).
int asOrdinaryUser(const std::function<int()>& body);

// Whether that user can reach path: every folder above it open to them. A temporary folder below
// a private TMPDIR, or a build folder in a closed home folder, is not.
bool ordinaryUserReaches(const std::string& path);

} // namespace testsupport
