/*
 * Runs ConversionRun with no window on real files, then checks the names left on disk, the
 * failures it reports and the journal it writes. The usual path is to make the files, open the
 * folder into a RunFolder, build the run from the listed names and the wanted case, call run with
 * hooks or none, and look at the folder and failures() afterwards. The journal tests pass a
 * journal path too: the run reads the last journal there to bring back cut names, and writes its
 * own there before the first rename.
 */
#include "conversion/CaseMapping.h"
#include "conversion/ConversionRun.h"
#include "conversion/FolderPlace.h"
#include "conversion/JournalFile.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "tests/support/ConversionCases.h"
#include "tests/support/Folder.h"
#include "tests/support/JournalOfBefore.h"
#include "tests/support/TestVolume.h"
#include "tests/support/interpose/TracedCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using conversion::ConversionRun;
using conversion::RunHooks;
using Names = std::vector<std::string>;

// A folder of files whose content is their first name, run with no window.
class Conversion : public testing::Test {
protected:
    void add(const Names& names) const
    {
        testsupport::writeFilesHoldingTheirNames(folder.path(), names);
    }
    Names onDisk() const { return testsupport::namesIn(folder.path()); }
    // Searches the names read from the folder, so ONE.TXT and one.txt are told apart by exact
    // bytes; the hooks below use it to see the disk between two steps of a run.
    bool isFile(const std::string& name) const
    {
        const Names names = onDisk();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // googletest builds the fixture anew for each test, so no test sees files of another.
    testsupport::TemporaryFolder folder;
};

using testsupport::CaseRow;

class ConversionCases : public Conversion, public testing::WithParamInterface<CaseRow> {};

TEST_P(ConversionCases, RenamesEveryListedFileAndReplacesNone)
{
    const CaseRow& row = GetParam();
    add(row.listed);
    // Taken before the run: the names are meant to change but the contents are not, so a file
    // replaced by another would leave its first name missing from the comparison.
    const auto contentsBefore = testsupport::contentsBelow(folder.path());
    const conversion::RunFolder opened{folder.path(), platform::openFolder(folder.path())};
    ConversionRun run(opened, row.listed, row.lower);
    run.run({});
    EXPECT_EQ(onDisk(), row.after);
    EXPECT_EQ(testsupport::contentsBelow(folder.path()), contentsBefore);
    // An empty text in the row stands for no failure; summary is asked for only where there is
    // one.
    EXPECT_EQ(run.failures().empty() ? std::string() : run.failures().summary().toStdString(),
              row.failures);
}

INSTANTIATE_TEST_SUITE_P(Names, ConversionCases, testing::ValuesIn(testsupport::conversionCases()));

// Per file: its trace line before its rename, its progress after it; a stop ends the run after
// the file in hand.
TEST_F(Conversion, TellsEachFileBeforeItsRenameAndStopsWhenAsked)
{
    const Names listed = {"ONE.TXT", "THREE.TXT", "TWO.TXT"};
    add(listed);
    Names steps;
    RunHooks hooks;
    // The hook is given the whole path; dropping the folder and one slash leaves the name.
    hooks.beforeFile = [&](const std::string& path) {
        const std::string name = path.substr(folder.path().size() + 1);
        steps.push_back(name + (isFile(name) ? " still there" : " renamed already"));
    };
    // done counts the files finished from 1, so listed[done - 1] is the one just handled.
    hooks.afterFile = [&](std::size_t done) {
        steps.push_back(std::to_string(done) + (isFile(conversion::lowerCaseName(listed[done - 1]))
                                                    ? " renamed"
                                                    : " not renamed"));
    };
    // Two steps per file make 4 after THREE.TXT, so TWO.TXT must not be begun.
    hooks.shouldStop = [&] { return steps.size() == 4; };
    const conversion::RunFolder opened{folder.path(), platform::openFolder(folder.path())};
    ConversionRun run(opened, listed, true);
    run.run(hooks);
    EXPECT_EQ(steps,
              (Names{"ONE.TXT still there", "1 renamed", "THREE.TXT still there", "2 renamed"}));
    EXPECT_EQ(onDisk(), (Names{"TWO.TXT", "one.txt", "three.txt"}));
    EXPECT_TRUE(run.failures().empty());
}

// An error out of a hook ends the run; what it could not rename before stays known.
TEST_F(Conversion, AnErrorOutOfAHookKeepsTheFailuresSoFar)
{
    add({"A.TXT", "a.txt", "B.TXT", "C.TXT"});
    const Names listed = {"A.TXT", "a.txt", "B.TXT", "C.TXT"};
    RunHooks hooks;
    int lines = 0;
    // The fourth call comes before C.TXT. By then A.TXT has been refused because a.txt exists,
    // a.txt needed no change and B.TXT has become b.txt, so one failure is known when the error is
    // thrown.
    hooks.beforeFile = [&](const std::string&) {
        if (++lines == 4)
            throw std::runtime_error("the viewer could not be started");
    };
    const conversion::RunFolder opened{folder.path(), platform::openFolder(folder.path())};
    ConversionRun run(opened, listed, true);
    EXPECT_THROW(run.run(hooks), std::runtime_error);
    EXPECT_EQ(onDisk(), (Names{"A.TXT", "C.TXT", "a.txt", "b.txt"}));
    EXPECT_EQ(run.failures().summary(),
              "1 file kept its name:\nA.TXT: a file named a.txt already exists");
}

TEST_F(Conversion, AFolderThatCannotBeOpenedKeepsEveryNameWithTheReason)
{
    const Names listed = {"ONE.TXT", "TWO.TXT"};
    // Gone does not exist, so the RunFolder carries the error of the opening instead of a folder;
    // the run still goes through the names, counts both as done and gives that error as the reason
    // for each.
    const conversion::RunFolder opened{folder.path() + "/Gone",
                                       platform::openFolder(folder.path() + "/Gone")};
    std::size_t done = 0;
    RunHooks hooks;
    hooks.afterFile = [&](std::size_t count) { done = count; };
    ConversionRun run(opened, listed, true);
    run.run(hooks);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(run.failures().summary(), "2 files kept their names:\nONE.TXT: the file is gone\n"
                                        "TWO.TXT: the file is gone");
}

} // namespace

// A file that a killed run left under a temporary name too long to carry its old name whole gets
// that name back from the last journal, but only in the journal's own folder: elsewhere the same
// name is a user's own, whose letters alone change case. So too from a journal that the version
// before wrote, which an update finds in place.
TEST(ConversionOfCutNames, TheLastJournalTellsTheCutNamesOfItsOwnFolderOnly)
{
    // 8 + 240 + 4 = 252 bytes: allowed under the usual limit of 255, but with too little room left
    // for what a temporary name adds.
    const std::string oldName = "Holiday_" + std::string(240, 'X') + ".JPG";
    const std::string cut = platform::temporaryNameOf(oldName);
    ASSERT_TRUE(platform::mayCarryCutName(cut));
    const auto lower = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), platform::asciiLower);
        return name;
    };
    const testsupport::TemporaryFolder journalPlace("journal");
    const std::string journalFile = journalPlace.at("lettrix2000.journal");
    for (const bool ofBefore : {false, true}) {
        const testsupport::TemporaryFolder own("own");
        const testsupport::TemporaryFolder other("other");
        // The same cut name is put in both folders. In own it must come back as the whole old name
        // in lower case; in other it keeps its cut form, with its letters lowered.
        for (const auto& [folder, after] :
             {std::pair{&own, lower(oldName)}, {&other, lower(cut)}}) {
            SCOPED_TRACE(folder->path() + (ofBefore ? " (journal of the version before)" : ""));
            conversion::Journal last;
            const auto ownOpened = platform::openFolder(own.path());
            ASSERT_TRUE(ownOpened);
            // Made from own in both passes, so in the pass for other the journal names a different
            // folder than the one being run.
            const auto ownRecord = conversion::journalFolderOf(own.path(), ownOpened.value());
            ASSERT_TRUE(ownRecord);
            last.folder = *ownRecord;
            last.entries = {{oldName, lower(oldName), conversion::Journal::Outcome::Planned, {}}};
            // Written anew for each pass, as the run puts its own journal at the same path. The
            // unnamed stream is closed at the end of the statement, so its bytes are in the file
            // before the run reads it.
            if (ofBefore)
                std::ofstream(journalFile, std::ios::binary | std::ios::trunc)
                    << testsupport::journalOfBefore(last);
            else
                ASSERT_TRUE(conversion::writeJournalFile(journalFile, last));
            testsupport::writeFilesHoldingTheirNames(folder->path(), {cut});

            const conversion::RunFolder opened{folder->path(),
                                               platform::openFolder(folder->path())};
            const Names listed{cut};
            ConversionRun run(opened, listed, true, journalFile);
            run.run({});
            EXPECT_EQ(testsupport::namesIn(folder->path()), Names{after});
            EXPECT_TRUE(run.failures().empty()) << run.failures().summary().toStdString();
        }
    }
}

// Before the first file is renamed, the journal that can take the run back is on disk, flushed:
// a run killed or a power lost at any rename leaves a journal of it.
TEST_F(Conversion, TheJournalIsOnDiskAndFlushedBeforeTheFirstRename)
{
    const Names listed{"Alpha.TXT", "Beta.TXT", "gamma.txt"};
    add(listed);
    const testsupport::TemporaryFolder journalPlace("journal");
    const std::string journalFile = journalPlace.at("lettrix2000.undo");
    const conversion::RunFolder opened{folder.path(), platform::openFolder(folder.path())};
    ConversionRun run(opened, listed, true, journalFile);
    testsupport::startTracingCalls(journalFile);
    run.run({});
    const auto calls = testsupport::stopTracingCalls();
    ASSERT_EQ(onDisk(), (Names{"alpha.txt", "beta.txt", "gamma.txt"}));
    // Renames of other files are passed over: only one whose source is a listed name counts as the
    // first file renamed.
    const auto firstRename = std::find_if(calls.begin(), calls.end(), [&](const auto& call) {
        return call.kind == testsupport::TracedCall::Kind::Rename &&
               std::find(listed.begin(), listed.end(), call.from) != listed.end();
    });
    ASSERT_NE(firstRename, calls.end()) << "no listed file was renamed";
    ASSERT_TRUE(firstRename->watched) << "no journal when " << firstRename->from << " was renamed";
    // The flush must be of the very file that stood at the journal's path when the rename came;
    // flushing some other file does not count.
    EXPECT_TRUE(std::any_of(calls.begin(), firstRename,
                            [&](const auto& call) {
                                return call.kind == testsupport::TracedCall::Kind::Flush &&
                                       call.file == firstRename->watched;
                            }))
        << "the journal was not flushed before " << firstRename->from << " was renamed";
}

// The journal takes the inode numbers that the listing gave only where the volume's listing
// gives the files' own: on overlayfs each file is looked at, whatever the listing said. The
// numbers handed in here are no file's, so the journal shows where its numbers came from.
TEST(ConversionIdentities, TakesTheListedNumbersOnlyWhereTheVolumeGivesTheFilesOwn)
{
    if (const std::string reason = testsupport::unavailableReason(testsupport::VolumeKind::Tmpfs);
        !reason.empty())
        GTEST_SKIP() << reason;
    const auto tmpfs = testsupport::makeVolume(testsupport::VolumeKind::Tmpfs);
    const std::string overlay = tmpfs->root() + "/merged";
    // overlayfs wants upper and work on one file system, hence all four folders on the same tmpfs.
    for (const char* folder : {"lower", "upper", "work", "merged"})
        std::filesystem::create_directory(tmpfs->root() + "/" + folder);
    const std::string layers = "lowerdir=" + tmpfs->root() + "/lower,upperdir=" + tmpfs->root() +
                               "/upper,workdir=" + tmpfs->root() + "/work";
    if (::mount("overlay", overlay.c_str(), "overlay", 0, layers.c_str()) != 0)
        GTEST_SKIP() << "cannot mount an overlay: " << std::strerror(errno);
    // Used for its deleter alone. It is declared after tmpfs and so runs first, which takes the
    // overlay off before the volume beneath it goes.
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        overlay.c_str(), [](const char* path) { ::umount2(path, MNT_DETACH); });

    const Names listed{"Alpha.TXT", "Beta.TXT"};
    const std::vector<std::uint64_t> noFilesNumbers{7'000'001, 7'000'002};
    for (const bool listingTrusted : {true, false}) {
        const std::string folder = listingTrusted ? tmpfs->root() + "/plain" : overlay + "/plain";
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(folder);
        testsupport::writeFilesHoldingTheirNames(folder, listed);
        const std::string journalFile = folder + ".undo";
        const conversion::RunFolder opened{folder, platform::openFolder(folder)};
        ConversionRun(opened, listed, true, journalFile, noFilesNumbers).run({});
        const auto journal = conversion::readJournalFile(journalFile);
        ASSERT_TRUE(journal && journal.value());
        ASSERT_EQ(journal.value()->entries.size(), 2u);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const platform::FileIdentity& recorded = journal.value()->entries[i].identity;
            struct stat status {};
            // The file is found under its new name; a rename keeps the inode number.
            ASSERT_EQ(
                ::lstat((folder + "/" + conversion::lowerCaseName(listed[i])).c_str(), &status), 0);
            EXPECT_EQ(recorded.inode, listingTrusted ? noFilesNumbers[i] : status.st_ino);
            // A listing gives no birth time, so born stays 0 where the number came from it; a file
            // that was looked at has one.
            EXPECT_EQ(recorded.born == 0, listingTrusted) << listed[i];
        }
    }
}
