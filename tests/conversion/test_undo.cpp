#include "conversion/ConversionRun.h"
#include "conversion/UndoRun.h"
#include "platform/system/Exception.h"
#include "platform/system/OpenFolder.h"
#include "tests/support/Folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using conversion::RunHooks;
using Names = std::vector<std::string>;

// A folder of files whose content is their first name, its journal beside it.
class Undo : public testing::Test {
protected:
    void add(const Names& names) const { testsupport::writeFilesHoldingTheirNames(folder, names); }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    Names onDisk() const { return testsupport::namesIn(folder); }

    void run(const Names& listed, bool lowerCase, const RunHooks& hooks = {})
    {
        const conversion::RunFolder opened{folder, platform::openFolder(folder)};
        conversion::ConversionRun(opened, listed, lowerCase, journal).run(hooks);
    }
    conversion::RunFailures undo()
    {
        conversion::UndoRun undo(journal);
        undo.run({});
        return undo.failures();
    }
    std::string undoRefusal()
    {
        try {
            undo();
        } catch (const platform::Exception& refusal) {
            return refusal.message().toStdString();
        }
        return "no refusal";
    }

    testsupport::TemporaryFolder scratch;
    const std::string folder = scratch.path() + "/Work Folder";
    const std::string journal = scratch.path() + "/state/lettrix2000/test.undo";
    void SetUp() override { fs::create_directory(folder); }
};

// Blanks, no UTF-8, the longest name there can be, a line break: all back byte for byte, and
// the journal gone once they are.
TEST_F(Undo, TakesTheRunBackByteForByteAndRemovesTheJournal)
{
    const Names names = {"Caf\xe9 \xff.TXT", "Long_0001_" + std::string(241, 'X') + ".JPG",
                         "My Notes.TXT", "Two\nLines.Doc", "already lower"};
    add(names);
    const auto contentsBefore = testsupport::contentsBelow(folder);
    run(names, true);
    EXPECT_EQ(onDisk(), (Names{"already lower", "caf\xe9 \xff.txt",
                               "long_0001_" + std::string(241, 'x') + ".jpg", "my notes.txt",
                               "two\nlines.doc"}));
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_TRUE(undo().empty());
    Names sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(onDisk(), sorted);
    EXPECT_EQ(testsupport::contentsBelow(folder), contentsBefore);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(undoRefusal(), "There is no run to take back.");
}

TEST_F(Undo, ARunWithNothingToRenameKeepsTheLastJournal)
{
    add({"ONE.TXT"});
    run({"ONE.TXT"}, true);
    const std::string before = testsupport::readFile(journal);
    run({"one.txt"}, true);
    EXPECT_EQ(testsupport::readFile(journal), before);
    EXPECT_TRUE(undo().empty());
    EXPECT_EQ(onDisk(), Names{"ONE.TXT"});
}

// Stopped after the first file, as a close stops it: the files it did not reach are passed
// over, the one it renamed comes back.
TEST_F(Undo, PassesOverTheFilesAStoppedRunDidNotReach)
{
    const Names names = {"A.TXT", "B.TXT", "C.TXT"};
    add(names);
    RunHooks stopAfterOne;
    int files = 0;
    stopAfterOne.shouldStop = [&] { return files++ == 1; };
    run(names, true, stopAfterOne);
    EXPECT_EQ(onDisk(), (Names{"B.TXT", "C.TXT", "a.txt"}));
    EXPECT_TRUE(undo().empty());
    EXPECT_EQ(onDisk(), names);
}

// Nothing is replaced: a file put under an old name since stays, and the one that would have
// taken it keeps its new name; a file renamed or removed since is named too.
TEST_F(Undo, ReplacesNothingAndNamesTheFilesItLeft)
{
    add({"A.TXT", "B.TXT", "C.TXT", "D.TXT"});
    run({"A.TXT", "B.TXT", "C.TXT", "D.TXT"}, true);
    testsupport::writeFile(path("A.TXT"), "a new file");
    fs::rename(path("b.txt"), path("b2.txt"));
    fs::remove(path("c.txt"));
    const conversion::RunFailures failures = undo();
    EXPECT_EQ(failures.details(), "3 files kept their names:\n"
                                  "a.txt: a file named A.TXT already exists\n"
                                  "b.txt: the file is gone\n"
                                  "c.txt: the file is gone\n");
    EXPECT_EQ(onDisk(), (Names{"A.TXT", "D.TXT", "a.txt", "b2.txt"}));
    EXPECT_EQ(testsupport::readFile(path("A.TXT")), "a new file");
    EXPECT_FALSE(fs::exists(journal));
}

// Refused whole, with nothing renamed and the journal left as it is: damaged, cut short, or
// its folder now another folder at the same path.
TEST_F(Undo, RefusesADamagedJournalAndAFolderThatIsNowAnother)
{
    add({"A.TXT"});
    run({"A.TXT"}, true);
    const std::string text = testsupport::readFile(journal);
    const std::string damaged = "The last run cannot be taken back: its journal " + journal +
                                " is damaged. Nothing was renamed.";
    for (const std::string& bad :
         {text.substr(0, text.size() - 3), std::string(text).replace(text.find("A.TXT"), 1, "B")}) {
        fs::remove(journal);
        testsupport::writeFile(journal, bad);
        EXPECT_EQ(undoRefusal(), damaged);
        EXPECT_EQ(testsupport::readFile(journal), bad);
    }
    fs::remove(journal);
    testsupport::writeFile(journal, text);
    fs::rename(folder, scratch.path() + "/Moved");
    fs::create_directory(folder);
    testsupport::writeFile(path("a.txt"), "another file");
    EXPECT_EQ(undoRefusal(), "The last run cannot be taken back: " + folder +
                                 " is now another folder. Nothing was renamed.");
    EXPECT_EQ(onDisk(), Names{"a.txt"});
    EXPECT_EQ(testsupport::readFile(journal), text);
}

} // namespace
