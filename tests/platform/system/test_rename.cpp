/*
 * Checks renaming without replacing on several kinds of volume, starting from different no-replace
 * moves. SetUp makes a volume and sets the first move in the global renameTestSeams(); a test then
 * creates files, renames them and compares both names and contents, so that a lost, doubled or
 * exchanged file shows. The afterMovedAside hook runs between the two steps of a rename, where
 * tests watch, end the process or add a file. The last tests need no such volume: they cover a
 * FolderRenamer whose folder is moved away, and the form of temporary names.
 */
#include "platform/system/Rename.h"
#include "platform/system/RenameTestSeams.h"
#include "tests/support/Folder.h"
#include "tests/support/RefusedRenames.h"
#include "tests/support/TestVolume.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace platform;
using namespace testsupport;

namespace {

using Names = std::vector<std::string>;

struct Setting {
    VolumeKind volume;
    NoReplaceMove firstMove;
};

// The enum value is the index into the list, so the strings must keep the order of NoReplaceMove,
// and a new value needs a string here. Test names may hold only letters, digits and underscores,
// and must differ within a suite.
std::string settingName(const testing::TestParamInfo<Setting>& info)
{
    const char* moves[] = {"RenameFlag", "HardLink", "CheckThenRename"};
    return std::string(volumeKindName(info.param.volume)) + "_" +
           moves[static_cast<int>(info.param.firstMove)];
}

// Every test runs on a fresh volume, with the no-replace moves starting where the setting says.
class Rename : public testing::TestWithParam<Setting> {
protected:
    // A skip here leaves SetUp at once and the test body does not run, but TearDown still does,
    // with volume_ empty.
    void SetUp() override
    {
        const std::string reason = unavailableReason(GetParam().volume);
        if (!reason.empty())
            GTEST_SKIP() << volumeKindName(GetParam().volume) << " volume: " << reason;
        volume_ = makeVolume(GetParam().volume);
        renameTestSeams().firstMove = GetParam().firstMove;
    }
    void TearDown() override
    {
        // The seams outlive the fixture, and hooks set by the tests may refer to their local
        // variables. Resetting them keeps the next test from calling into variables that are gone.
        renameTestSeams() = {};
        volume_.reset();
    }

    bool ignoresCase() const { return volume_->ignoresCase(); }
    std::string path(const std::string& name) const { return volume_->root() + "/" + name; }
    Names names() const { return namesIn(volume_->root()); }
    // A multiset, so two files with the same text count twice and the loss of one shows. A rename
    // must leave it as it was, whatever happens to the names.
    std::multiset<std::string> contents() const { return contentsBelow(volume_->root()); }
    void create(const std::string& name, const std::string& content) const
    {
        writeFile(path(name), content);
    }
    // Equal size and time: only the two-step path can tell such files apart.
    void createLookalikes(const std::string& one, const std::string& other) const
    {
        // Both texts are 12 bytes long: the size is equal and only the last byte differs.
        create(one, "look-alike 1");
        create(other, "look-alike 2");
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(::utimensat(AT_FDCWD, path(one).c_str(), times, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, path(other).c_str(), times, 0), 0);
    }
    // A rename that must take two steps here: a case-only change where case is ignored, else
    // one that a look-alike file blocks (and so fails at the second step).
    void prepareTwoStepRename(const std::string& oldName, const std::string& newName) const
    {
        // Afterwards newName is a second file only where case is kept. Where case is ignored it is
        // another spelling of the one file, so tests that look at names and contents must allow
        // for both.
        if (ignoresCase())
            create(oldName, "the file");
        else
            createLookalikes(oldName, newName);
    }
    int renamed(const std::string& oldName, const std::string& newName) const
    {
        return renameWithoutReplacing(path(oldName), path(newName)).error;
    }

    std::unique_ptr<TestVolume> volume_;
};

std::string repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Changes ASCII letters only. In UTF-8 the bytes of other characters lie above that range, so "Ä"
// passes through whole and the length stays the same: 'A' is 0x41 and becomes 0x61.
std::string asciiLower(std::string name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    }
    return name;
}

std::string asciiUpper(std::string name)
{
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
    }
    return name;
}

TEST_P(Rename, ChangesTheStoredCaseOfAName)
{
    // A temporary name puts 17 bytes before the old one, and NAME_MAX is 255, which leaves 238.
    // The first long name has 250 bytes. The second has 1 + 240 + 4 = 245, and its byte 238 is the
    // first half of an "Ä", so the cut must fall back to 237.
    const std::pair<std::string, std::string> cases[] = {
        {"README.TXT", "readme.txt"},
        {"Mixed Case.Doc", "MIXED CASE.DOC"},
        {"ÄRGER.TXT", "Ärger.txt"},
        {"straße.txt", "STRAßE.TXT"},
        // Too long for the temporary name in full; the second is cut inside a character.
        {repeated("A", 246) + ".TXT", repeated("a", 246) + ".txt"},
        {"X" + repeated("Ä", 120) + ".TXT", "x" + repeated("Ä", 120) + ".txt"},
    };
    for (const auto& [oldName, newName] : cases) {
        create(oldName, "content of " + oldName);
        const auto before = contents();
        EXPECT_EQ(renamed(oldName, newName), 0) << oldName;
        EXPECT_EQ(names(), Names{newName});
        EXPECT_EQ(contents(), before);
        // The next case expects its new name to be alone on the volume.
        ASSERT_EQ(::unlink(path(newName).c_str()), 0);
    }
}

TEST_P(Rename, ANameAlreadyInTheChosenCaseNeedsNoCall)
{
    create("readme.txt", "text");
    // No call is made, so even a folder that refuses renames reports success.
    std::unique_ptr<ReadOnlyBind> readOnly;
    // Where the read-only bind cannot be had, the test still runs, but then shows only that the
    // name stays and success is reported.
    if (ReadOnlyBind::unavailableReason().empty())
        readOnly = std::make_unique<ReadOnlyBind>(volume_->root());
    EXPECT_EQ(renamed("readme.txt", "readme.txt"), 0);
    EXPECT_EQ(names(), Names{"readme.txt"});
}

TEST_P(Rename, NeverReplacesAnotherFile)
{
    bool movedAside = false;
    // The hook runs only if the file was moved to a temporary name, so the flag tells whether a
    // rename took the two-step path.
    renameTestSeams().afterMovedAside = [&](const std::string&) { movedAside = true; };

    create("old.txt", "old");
    create("new.txt", "the other file");
    // The files hold 3 and 14 bytes, so the size alone tells them apart and the answer comes
    // without moving anything.
    EXPECT_EQ(renamed("old.txt", "new.txt"), EEXIST);
    EXPECT_FALSE(movedAside) << "a plainly different file needs no second look";
    EXPECT_EQ(readFile(path("old.txt")), "old");
    EXPECT_EQ(readFile(path("new.txt")), "the other file");

    createLookalikes("one.txt", "two.txt");
    const Names namesBefore = names();
    const auto before = contents();
    // Here size and time agree, so the file is moved aside first. The new name then turns out to
    // be taken, and the file must get its old name back.
    EXPECT_EQ(renamed("one.txt", "two.txt"), EEXIST);
    EXPECT_TRUE(movedAside);
    EXPECT_EQ(names(), namesBefore);
    EXPECT_EQ(contents(), before);
    // Names and contents would both compare equal if the two files had changed places; reading one
    // by its name rules that out.
    EXPECT_EQ(readFile(path("one.txt")), "look-alike 1");
}

TEST_P(Rename, KeepsCaseVariantsThatAreDifferentFiles)
{
    if (ignoresCase()) {
        // Here "B.TXT" is what the name "b.txt" means: another file.
        createLookalikes("A.TXT", "B.TXT");
        const auto before = contents();
        EXPECT_EQ(renamed("A.TXT", "b.txt"), EEXIST);
        EXPECT_EQ(names(), (Names{"A.TXT", "B.TXT"}));
        EXPECT_EQ(contents(), before);
        return;
    }
    // The two rounds reach the same refusal by different ways: files of 5 and 17 bytes differ at
    // first sight, while look-alikes have to go through the second step.
    for (const bool lookalikes : {false, true}) {
        if (lookalikes) {
            createLookalikes("A.TXT", "a.txt");
        } else {
            create("A.TXT", "upper");
            create("a.txt", "lower, and longer");
        }
        const auto before = contents();
        // The content differs from round to round, so it is read before the rename and compared
        // afterwards to show that the two files were not exchanged.
        const std::string upper = readFile(path("A.TXT"));
        EXPECT_EQ(renamed("A.TXT", "a.txt"), EEXIST);
        EXPECT_EQ(names(), (Names{"A.TXT", "a.txt"}));
        EXPECT_EQ(readFile(path("A.TXT")), upper);
        EXPECT_EQ(contents(), before);
        ASSERT_EQ(::unlink(path("A.TXT").c_str()), 0);
        ASSERT_EQ(::unlink(path("a.txt").c_str()), 0);
    }
}

TEST_P(Rename, AFileThatHasGoneChangesNothing)
{
    create("other.txt", "stays");
    const auto before = contents();
    // A change of case and a wholly new name can take different ways through the rename; both must
    // end in ENOENT and leave nothing behind.
    EXPECT_EQ(renamed("GONE.TXT", "gone.txt"), ENOENT);
    EXPECT_EQ(renamed("GONE.TXT", "elsewhere.txt"), ENOENT);
    EXPECT_EQ(names(), Names{"other.txt"});
    EXPECT_EQ(contents(), before);
}

TEST_P(Rename, ARefusingFolderKeepsEveryName)
{
    if (const std::string reason = ReadOnlyBind::unavailableReason(); !reason.empty())
        GTEST_SKIP() << reason;
    const std::string folder = path("Folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeFile(folder + "/A.TXT", "a");
    const auto before = contents();
    {
        // Only this folder becomes read-only, and only within the block. EROFS must come through
        // as it is, whether the new name differs in case alone or altogether.
        ReadOnlyBind readOnly(folder);
        EXPECT_EQ(renameWithoutReplacing(folder + "/A.TXT", folder + "/a.txt").error, EROFS);
        EXPECT_EQ(renameWithoutReplacing(folder + "/A.TXT", folder + "/b.txt").error, EROFS);
    }
    EXPECT_EQ(namesIn(folder), Names{"A.TXT"});
    EXPECT_EQ(contents(), before);
}

// Linux's own volumes: case kept, symbolic links and file flags there.
class RenameOnLinuxVolume : public Rename {};
// Volumes that ignore case, where a case change takes two steps.
class RenameWhereCaseIsIgnored : public Rename {};

TEST_P(RenameOnLinuxVolume, AnAppendOnlyFolderKeepsEveryFile)
{
    const std::string folder = path("Folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeFile(folder + "/A.TXT", "a");
    // Such a folder takes new names but lets none be removed or changed, even by root. A hard link
    // can therefore be made, while the rename and the removal of either name are refused.
    const FileFlag appendOnly(folder, FileFlag::AppendOnly);
    if (appendOnly.error() != 0)
        GTEST_SKIP() << "no append-only folders here: " << std::strerror(appendOnly.error());
    EXPECT_EQ(renameWithoutReplacing(folder + "/A.TXT", folder + "/a.txt").error, EPERM);
    EXPECT_EQ(readFile(folder + "/A.TXT"), "a");
    // The link that stands in for the rename cannot be taken back here: one file, two names.
    if (GetParam().firstMove == NoReplaceMove::HardLink)
        EXPECT_EQ(namesIn(folder), (Names{"A.TXT", "a.txt"}));
    else
        EXPECT_EQ(namesIn(folder), Names{"A.TXT"});
}

TEST_P(Rename, NamesAfterARefusedOneAreStillRenamed)
{
    for (const char* name : {"LOCKED.TXT", "NEXT.TXT", "LAST.TXT"})
        create(name, name);
    const auto before = contents();
    // Volumes without the immutable flag have only the vanished file to refuse.
    FileFlag locked(path("LOCKED.TXT"), FileFlag::Immutable);
    // Decides what to expect below, since the test also runs where the flag cannot be set and
    // LOCKED.TXT is then renamed like the rest.
    const bool isLocked = locked.error() == 0;

    std::vector<int> errors;
    for (const char* name : {"GONE.TXT", "LOCKED.TXT", "NEXT.TXT", "LAST.TXT"})
        errors.push_back(renamed(name, asciiLower(name)));
    EXPECT_EQ(errors, (std::vector<int>{ENOENT, isLocked ? EPERM : 0, 0, 0}));
    // Capitals sort before small letters: "LOCKED.TXT" comes before "last.txt" if it kept its
    // name, but "locked.txt" comes after it.
    EXPECT_EQ(names(), (Names{isLocked ? "LOCKED.TXT" : "last.txt",
                              isLocked ? "last.txt" : "locked.txt", "next.txt"}));
    EXPECT_EQ(contents(), before);
}

TEST_P(Rename, RenamesInTheTopFolderOfAVolume)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the volume the root folder";
    create("A.TXT", "a");
    create("Photo 01.JPG", "photo");
    const auto before = contents();
    // The statement runs in a child process, so the changed root folder does not reach the other
    // tests. Its exit code carries the result: 100 if the root could not be changed, else the
    // first error number, or 0. The paths here have nothing before their one slash, yet their
    // folder is "/".
    EXPECT_EXIT(
        {
            if (::chroot(volume_->root().c_str()) != 0 || ::chdir("/") != 0)
                _exit(100);
            const int first = renameWithoutReplacing("/A.TXT", "/a.txt").error;
            const int second = renameWithoutReplacing("/Photo 01.JPG", "/photo 01.jpg").error;
            _exit(first != 0 ? first : second);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(names(), (Names{"a.txt", "photo 01.jpg"}));
    EXPECT_EQ(contents(), before);
}

TEST_P(Rename, ADeathBetweenTheStepsLeavesTheFileUnderAVisibleTemporaryName)
{
    prepareTwoStepRename("README.TXT", "readme.txt");
    const auto before = contents();
    // The exit happens in the child that EXPECT_EXIT starts, but the hook is set in this process
    // as well. It has to be cleared afterwards, or a rename here would end the whole test run.
    renameTestSeams().afterMovedAside = [](const std::string&) { _exit(3); };
    EXPECT_EXIT(renameWithoutReplacing(path("README.TXT"), path("readme.txt")),
                testing::ExitedWithCode(3), "");
    renameTestSeams().afterMovedAside = nullptr;

    EXPECT_EQ(contents(), before);
    Names left;
    // Where case is kept, the blocking look-alike still stands at "readme.txt" and is passed over.
    // What remains must be the one file that was under way.
    for (const std::string& name : names()) {
        if (name != "readme.txt")
            left.push_back(name);
    }
    ASSERT_EQ(left.size(), 1u);
    // A leading dot would hide the file from ordinary listings, and the user might think it lost.
    EXPECT_NE(left[0][0], '.');
    EXPECT_EQ(oldNameInTemporaryName(left[0]), "README.TXT");
    EXPECT_EQ(readFile(path(left[0])), ignoresCase() ? "the file" : "look-alike 1");
}

TEST_P(Rename, AFileThatComesBetweenTheStepsIsNotReplaced)
{
    prepareTwoStepRename("README.TXT", "readme.txt");
    auto expected = contents();
    // Nothing may vanish: the contents afterwards are the earlier ones and the newcomer's.
    expected.insert("newcomer");
    // Where case is ignored the newcomer holds both the new and the old name.
    renameTestSeams().afterMovedAside = [&](const std::string&) {
        // Where case is kept, the look-alike holds the new name and the newcomer now takes the old
        // one. Either way the moved file can go neither forward nor back.
        writeFile(path("README.TXT"), "newcomer");
    };
    EXPECT_EQ(renamed("README.TXT", "readme.txt"), EEXIST);
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(readFile(path("README.TXT")), "newcomer");
    int temporaries = 0;
    // An ordinary name gives an empty optional, which compares unequal and adds 0. The file must
    // stay under exactly one temporary name, from which its old name can still be told.
    for (const std::string& name : names())
        temporaries += oldNameInTemporaryName(name) == "README.TXT";
    EXPECT_EQ(temporaries, 1);
}

// Long names that differ only at their end are cut alike for their temporary names.
TEST_P(RenameWhereCaseIsIgnored, ALongNameLeftBehindDoesNotBarAnotherCutAlike)
{
    ASSERT_TRUE(ignoresCase());
    // The stem has 244 bytes and each full name 250, but a temporary name has room for 238 of
    // them. The "-1" and "-2" are cut off, so only the check value keeps the two temporary names
    // apart.
    const std::string stem = "Long" + repeated("N", 240);
    create(temporaryNameOf(stem + "-1.TXT"), "left behind");
    create(stem + "-2.TXT", "the file");
    const auto before = contents();
    EXPECT_EQ(renamed(stem + "-2.TXT", asciiLower(stem) + "-2.txt"), 0);
    EXPECT_EQ(names(), (Names{temporaryNameOf(stem + "-1.TXT"), asciiLower(stem) + "-2.txt"}));
    EXPECT_EQ(contents(), before);
}

TEST_P(RenameOnLinuxVolume, ASymbolicLinkIsRenamedItself)
{
    create("target.txt", "target");
    ASSERT_EQ(::symlink("target.txt", path("LINK.TXT").c_str()), 0);
    const auto before = contents();
    // If the link were followed, target.txt would be the one to lose its name.
    EXPECT_EQ(renamed("LINK.TXT", "link.txt"), 0);
    EXPECT_EQ(names(), (Names{"link.txt", "target.txt"}));
    EXPECT_EQ(contents(), before);
}

// One renamer for a whole folder learns the volume's ways on the first file and keeps every
// rule for the rest: a different file at a new name keeps it, also once the renamer knows that
// the volume ignores case, and nothing is left under a temporary name.
TEST_P(Rename, ARenamerForAWholeFolderKeepsTheRulesAfterItHasLearnt)
{
    for (const char* name : {"ONE.TXT", "TWO.TXT", "ÄRGER.TXT", "Other.txt", "keep.txt"})
        create(name, std::string("content of ") + name);
    const auto before = contents();
    FolderRenamer renamer(volume_->root());
    // The order matters: "two.txt" exists only after the second step, and the refused step comes
    // once case changes have gone through. The last step changes a name back, so a renamed file
    // can be renamed again by the same renamer.
    const std::tuple<std::string, std::string, int> steps[] = {
        {"ONE.TXT", "one.txt", 0},         {"TWO.TXT", "two.txt", 0}, {"ÄRGER.TXT", "ärger.txt", 0},
        {"Other.txt", "keep.txt", EEXIST}, {"two.txt", "TWO.TXT", 0},
    };
    for (const auto& [oldName, newName, error] : steps)
        EXPECT_EQ(renamer.rename(oldName, newName).error, error) << oldName;
    // The order is by bytes: capitals, then small letters, then "ä", whose first byte is 0xC3.
    EXPECT_EQ(names(), (Names{"Other.txt", "TWO.TXT", "keep.txt", "one.txt", "ärger.txt"}));
    EXPECT_EQ(contents(), before);
}

const auto linuxVolumes = testing::Values(Setting{VolumeKind::Disk, NoReplaceMove::RenameFlag},
                                          Setting{VolumeKind::Disk, NoReplaceMove::HardLink},
                                          Setting{VolumeKind::Disk, NoReplaceMove::CheckThenRename},
                                          Setting{VolumeKind::Tmpfs, NoReplaceMove::RenameFlag},
                                          Setting{VolumeKind::Tmpfs, NoReplaceMove::HardLink});
// exFAT has no hard links, so no setting starts with that move.
const auto caseIgnoringVolumes =
    testing::Values(Setting{VolumeKind::Exfat, NoReplaceMove::RenameFlag},
                    Setting{VolumeKind::Exfat, NoReplaceMove::CheckThenRename});

// The common tests run under two prefixes, with five and two settings, so seven times each. The
// derived fixtures take over the helpers but not the tests, and get only the settings that their
// own tests can work with.
INSTANTIATE_TEST_SUITE_P(Volumes, Rename, linuxVolumes, settingName);
INSTANTIATE_TEST_SUITE_P(CaseIgnoringVolumes, Rename, caseIgnoringVolumes, settingName);
INSTANTIATE_TEST_SUITE_P(Volumes, RenameOnLinuxVolume, linuxVolumes, settingName);
INSTANTIATE_TEST_SUITE_P(Volumes, RenameWhereCaseIsIgnored, caseIgnoringVolumes, settingName);

TEST(FolderRenamer, StaysInTheFolderItOpenedAndFailsWhereItOpenedNone)
{
    TemporaryFolder root;
    const std::string folder = root.path() + "/Shown";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeFile(folder + "/A.TXT", "first");
    FolderRenamer renamer(folder);
    // The constructor does not report that the folder is missing; the error comes back from the
    // rename at the end.
    FolderRenamer missing(root.path() + "/Missing");

    // Another folder takes the path; the renamer keeps to the one it opened.
    ASSERT_EQ(::rename(folder.c_str(), (root.path() + "/Moved").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeFile(folder + "/A.TXT", "second");
    // The names are looked up in the folder that was opened, now at "Moved". Had the path been
    // used again, the second folder's file would have been renamed instead.
    EXPECT_EQ(renamer.rename("A.TXT", "a.txt").error, 0);
    EXPECT_EQ(namesIn(root.path() + "/Moved"), Names{"a.txt"});
    EXPECT_EQ(namesIn(folder), Names{"A.TXT"});

    EXPECT_EQ(missing.rename("A.TXT", "a.txt").error, ENOENT);
}

TEST(TemporaryName, TellsTheOldNameOfItsOwnNamesOnly)
{
    // The first 17 bytes are a fixed start of 8, a check value of 8 and a hyphen; the old name
    // follows.
    const std::string made = temporaryNameOf("README.TXT");
    const std::string twice = temporaryNameOf(made);
    // The check value must hold when the case of the whole name changes, but fail when one letter
    // of the old name does, as in "TXU". A name made twice gives up one layer at a time. The last
    // cases break the form itself: a check value of seven characters, an underscore for the
    // hyphen, no old name at all, or no start.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {made, "README.TXT"},
        {twice, made},
        // A case change of the whole name, as a run that took it for a user's name makes it.
        {asciiLower(made), "readme.txt"},
        {asciiUpper(made), "README.TXT"},
        // A user's names of the same form: the check value does not fit.
        {"lettrix-20240101-Notes.TXT", std::nullopt},
        {"LETTRIX-DEADBEEF-Plan.doc", std::nullopt},
        {"Lettrix-cafe0123-Report 2024.PDF", std::nullopt},
        {made.substr(0, 17) + "README.TXU", std::nullopt},
        {"lettrix-" + made.substr(8, 7) + "-README.TXT", std::nullopt},
        {"lettrix_" + made.substr(8), std::nullopt},
        {made.substr(0, 17), std::nullopt},
        {"README.TXT", std::nullopt},
    };
    for (const auto& [name, oldName] : cases)
        EXPECT_EQ(oldNameInTemporaryName(name), oldName) << name;
}

TEST(TemporaryName, ALongNameIsCutBetweenCharactersAndNeverTakenForTheWhole)
{
    const std::string longName = "X" + repeated("\xC3\x84", 130) + ".TXT"; // "Ä" in UTF-8
    const std::string made = temporaryNameOf(longName);
    // Of the 238 bytes left after the start, "X" and 118 whole "Ä" fill 237, so the name has 17 +
    // 237 = 254 bytes. It must end with the second byte of an "Ä", not the first.
    EXPECT_EQ(made.size(), static_cast<std::size_t>(NAME_MAX - 1));
    EXPECT_TRUE(longName.starts_with(made.substr(17)));
    EXPECT_EQ(made.back(), '\x84');
    // The rest of the old name is lost, so no old name may be given: the cut one would pass for
    // the real one.
    EXPECT_EQ(oldNameInTemporaryName(made), std::nullopt);
    // Bytes that are no UTF-8 are cut as closely: the name still looks cut.
    EXPECT_GE(temporaryNameOf(std::string(240, '\x83')).size(),
              static_cast<std::size_t>(NAME_MAX - 3));
    // Cut alike, yet two names.
    EXPECT_NE(temporaryNameOf(longName + "1"), temporaryNameOf(longName + "2"));
}

} // namespace
