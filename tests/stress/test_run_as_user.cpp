#include "tests/stress/HelperProcess.h"
#include "tests/stress/StressProgram.h"
#include "tests/support/Folder.h"
#include "tests/support/OrdinaryUser.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace stress;
using namespace testsupport;

namespace {

constexpr uid_t nobody = 65534;

// A folder as an ordinary user meets it: its own, or root's where the test runs as root.
struct FolderCase {
    const char* name;
    mode_t mode;
    bool ownedByTheUser;
    std::vector<std::string> listed; // in hex, as the helper prints them
    std::vector<std::string> namesAfter;
    std::string box; // the helper's line for it; empty for none
};

std::string testName(const testing::TestParamInfo<FolderCase>& info)
{
    return info.param.name;
}

// The program runs in a process of its own as an ordinary user: root heeds no permissions.
class RunAsUser : public testing::TestWithParam<FolderCase> {
protected:
    // Root starts a copy of the helper that the user can reach: the build folder may lie in a
    // folder that others cannot enter, as a home folder often is.
    static void SetUpTestSuite()
    {
        if (::geteuid() != 0)
            return;
        helperCopy_ = std::make_unique<TemporaryFolder>("stress-helper");
        ASSERT_EQ(::chmod(helperCopy_->path().c_str(), 0755), 0);
        std::filesystem::copy_file(helperPath(), helperCopy_->at("stress_helper"));
    }
    static void TearDownTestSuite() { helperCopy_.reset(); }

    void SetUp() override
    {
        const bool root = ::geteuid() == 0;
        if (!root && !GetParam().ownedByTheUser)
            GTEST_SKIP() << "needs root to make a folder the user does not own";
        startProgramOnce();
        ASSERT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
        if (root && !(ordinaryUserReaches(helperCopy_->at("stress_helper")) &&
                      ordinaryUserReaches(scratch_.path())))
            GTEST_SKIP() << "user " << nobody << " cannot reach " << scratch_.path()
                         << ": a folder above it is closed to others; set TMPDIR to one that"
                            " is not";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
        writeFile(folder_ + "/README.TXT", "content");
        if (root && GetParam().ownedByTheUser) {
            ASSERT_EQ(::chown(folder_.c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(::chmod(folder_.c_str(), GetParam().mode), 0);
    }
    void TearDown() override { ::chmod(folder_.c_str(), 0755); }

    // The helper's lines before its last one, which must come; nothing where it does not.
    std::optional<std::vector<std::string>> helper(const std::vector<std::string>& arguments,
                                                   const std::string& last)
    {
        const auto process = helperCopy_ ? std::make_unique<HelperProcess>(
                                               helperCopy_->at("stress_helper"), arguments, nobody)
                                         : std::make_unique<HelperProcess>(arguments);
        const bool came = process->waitForLine(last, std::chrono::seconds(30));
        std::vector<std::string> before = lines(process->output());
        if (!came || before.empty()) {
            ADD_FAILURE() << "no line \"" << last << "\" from the helper; wait status "
                          << process->wait() << ", output:\n"
                          << process->output();
            return std::nullopt;
        }
        before.pop_back();
        return before;
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> all;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            all.push_back(text.substr(start, end - start));
        return all;
    }

    static inline std::unique_ptr<TemporaryFolder> helperCopy_;
    TemporaryFolder scratch_;
    std::string folder_ = scratch_.path() + "/Work Folder";
};

TEST_P(RunAsUser, ListsAndRenamesOnlyWhatTheUserMay)
{
    const auto listed = helper({"list", folder_}, "listed");
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, GetParam().listed);

    const auto ran = helper({"run", folder_, "lower"}, "done");
    ASSERT_TRUE(ran);
    std::vector<std::string> boxes;
    for (const std::string& line : *ran) {
        if (line.starts_with("box: "))
            boxes.push_back(line);
    }
    std::string box = GetParam().box;
    if (const auto at = box.find("{folder}"); at != std::string::npos)
        box.replace(at, 8, folder_);
    EXPECT_EQ(boxes, box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    EXPECT_EQ(namesIn(folder_), GetParam().namesAfter);
    EXPECT_EQ(readFile(folder_ + "/" + GetParam().namesAfter.front()), "content");
}

const std::string readmeInHex = "524541444d452e545854"; // README.TXT

INSTANTIATE_TEST_SUITE_P(
    Folders, RunAsUser,
    testing::Values(FolderCase{"OwnFolder", 0700, true, {readmeInHex}, {"readme.txt"}, ""},
                    // Write and search rights, but no read right: nothing listed, nothing
                    // renamed, and the box says why.
                    FolderCase{"UnreadableFolder",
                               0300,
                               true,
                               {},
                               {"README.TXT"},
                               "box: No file was renamed: {folder} cannot be read: permission "
                               "denied."},
                    FolderCase{"RootsFolder",
                               0755,
                               false,
                               {readmeInHex},
                               {"README.TXT"},
                               "box: 1 file kept its name: | README.TXT: permission denied."}),
    testName);

} // namespace
