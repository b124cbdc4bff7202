/*
 * Checks the socket and configuration paths, which depend on environment variables and the user
 * id. Each test changes variables through its Environment and asks again, so the functions must
 * read them at every call.
 */
#include "tests/support/Environment.h"
#include "trace/ViewerLink.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

TEST(ViewerLinkTest, SocketsInTheRuntimeFolderOrTheUsersOwnTmpFolder)
{
    testsupport::Environment env;
    env.set("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(trace::viewerSocketFolder(), "/run/user/1000/trace-viewer");
    EXPECT_EQ(trace::mainSocketPath(trace::viewerSocketFolder()),
              "/run/user/1000/trace-viewer/main.sock");
    EXPECT_EQ(trace::satelliteSocketPath("/f"), "/f/satellite.sock");
    const std::string fallback = "/tmp/trace-viewer-" + std::to_string(geteuid());
    // Unset, empty and relative values all lead to the fallback, whose user id keeps the folders
    // of two users apart.
    for (const auto& unusable : {std::optional<std::string>(), std::optional<std::string>(""),
                                 std::optional<std::string>("relative")}) {
        env.set("XDG_RUNTIME_DIR", unusable);
        EXPECT_EQ(trace::viewerSocketFolder(), fallback);
    }
}

TEST(ViewerLinkTest, ConfigFilesAndTheirOverrides)
{
    testsupport::Environment env;
    // Cleared first, as an override from the surroundings would win over the folders set below.
    env.set("TRACE_VIEWER_USER_CONFIG", std::nullopt);
    env.set("TRACE_VIEWER_SYSTEM_CONFIG", std::nullopt);
    env.set("HOME", "/home/u");
    env.set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(trace::userConfigPath(), "/cfg/trace-viewer/client.ini");
    env.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(trace::userConfigPath(), "/home/u/.config/trace-viewer/client.ini");
    EXPECT_EQ(trace::systemConfigPath(), "/etc/trace-viewer/viewer.ini");
    // HOME is still set, which shows that the override comes before it.
    env.set("TRACE_VIEWER_USER_CONFIG", "/x/client.ini");
    env.set("TRACE_VIEWER_SYSTEM_CONFIG", "/y/viewer.ini");
    EXPECT_EQ(trace::userConfigPath(), "/x/client.ini");
    EXPECT_EQ(trace::systemConfigPath(), "/y/viewer.ini");
}

} // namespace
