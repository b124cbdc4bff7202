/*
 * Gives up root's rights in a forked child, so that the test process keeps its own, and brings the
 * body's answer back as an exit status.
 */
#include "tests/support/OrdinaryUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int asOrdinaryUser(const std::function<int()>& body)
{
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child < 0)
        return 255;
    if (child == 0) {
        // Groups go first: after setuid the process may no longer change them.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(255);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    return WEXITSTATUS(status);
}

bool ordinaryUserReaches(const std::string& path)
{
    return asOrdinaryUser([&] { return access(path.c_str(), X_OK) == 0 ? 0 : 1; }) == 0;
}

} // namespace testsupport
