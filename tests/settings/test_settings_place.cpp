/*
 * Checks in which folder the settings file and the undo journal end up. The fixture points
 * XDG_CONFIG_HOME at a folder that does not exist yet, so the tests can tell whether
 * settingsFilePath created it and with what permissions. The journal rule is checked on path
 * strings alone.
 */
#include "settings/SettingsFileName.h"
#include "settings/UndoJournalName.h"
#include "tests/support/Environment.h"
#include "tests/support/Folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsPlaceTest : public testing::Test {
protected:
    // A settings folder that is not there yet, as on a new user's first start.
    void SetUp() override { env_.set("XDG_CONFIG_HOME", root_ + "/home/.config"); }

    std::string configFolder() const { return root_ + "/home/.config/lettrix2000/"; }
    testsupport::TemporaryFolder folder_;
    // Initialised from folder_, so it has to stay declared after it.
    const std::string root_ = folder_.path();
    testsupport::Environment env_;
};

TEST_F(SettingsPlaceTest, ACopyInAFolderOfTheUsersOwnKeepsItsFileBesideIt)
{
    const std::string exeFolder = root_ + "/stick/";
    ASSERT_EQ(mkdir(exeFolder.c_str(), 0700), 0);
    EXPECT_EQ(settings::settingsFilePath(exeFolder, exeFolder + "lettrix2000"),
              exeFolder + "lettrix2000.dat");
    // Choosing the folder beside the program must not create the settings folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(root_ + "/home"));
}

TEST_F(SettingsPlaceTest, InstalledAndUnwritableCopiesKeepItInTheUsersPrivateSettingsFolder)
{
    const std::string closed = root_ + "/closed/";
    ASSERT_EQ(mkdir(closed.c_str(), 0700), 0);
    // Root passes over permission bits, so for root the folder is handed to another user id
    // instead; an ordinary user may not do that and takes away the write permission.
    ASSERT_EQ(geteuid() == 0 ? chown(closed.c_str(), 65534, 65534) : chmod(closed.c_str(), 0500),
              0);
    const std::string installed = std::string(LETTRIX_INSTALL_BINDIR) + "/";
    for (const auto& exeFolder : {installed, closed}) {
        // Each round starts without the folder, so the modes checked below are those of folders
        // just created.
        std::filesystem::remove_all(root_ + "/home");
        EXPECT_EQ(settings::settingsFilePath(exeFolder, exeFolder + "lettrix2000"),
                  configFolder() + "lettrix2000.dat")
            << exeFolder;
        for (const auto& made : {root_ + "/home/.config", configFolder()}) {
            struct stat info {};
            ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
        }
    }
}

// Only the program's own folder inside the config folder sends the journal to the state folder;
// the third case, in another folder there, keeps it beside the settings file.
TEST(UndoJournalPlace, BesideTheSettingsFileOrInTheStateFolderWhereTheyAreInTheConfigFolder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ana/stick/lettrix2000.dat", "/home/ana/stick/lettrix2000.undo"},
        {"/home/ana/.config/lettrix2000/lettrix2000.dat",
         "/home/ana/.local/state/lettrix2000/lettrix2000.undo"},
        {"/home/ana/.config/other/lettrix2000.dat", "/home/ana/.config/other/lettrix2000.undo"},
    };
    for (const auto& [settingsFile, journal] : cases)
        EXPECT_EQ(
            settings::undoJournalPath(settingsFile, "/home/ana/.config", "/home/ana/.local/state"),
            journal);
}

} // namespace
