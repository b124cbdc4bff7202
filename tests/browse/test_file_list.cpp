#include "browse/FileList.h"
#include "tests/browse/Scratch.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

using Names = std::vector<std::string>;

namespace {

void makeSocket(const std::string& path)
{
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(sock);
}

} // namespace

TEST(FileList, ListsOrdinaryFilesOnlyInCaseInsensitiveOrder)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    for (const char* name :
         {"cherry.txt", "Banana.TXT", "apple.txt", "Annual Report.Doc", ".hidden", ".config.ini"})
        scratch.file(name);
    scratch.file("readonly.txt", 0444);
    scratch.folder("Folder");
    scratch.file("Folder/inside.txt");
    ASSERT_EQ(symlink("apple.txt", scratch.at("link to file").c_str()), 0);
    ASSERT_EQ(symlink("Folder", scratch.at("link to folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", scratch.at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(scratch.at("fifo").c_str(), 0644), 0);
    makeSocket(scratch.at("socket"));

    TFileList list(nullptr);
    list.followFolder(scratch.root());
    EXPECT_EQ(list.folder(), scratch.root());
    EXPECT_EQ(list.Items(), (Names{"Annual Report.Doc", "apple.txt", "Banana.TXT", "cherry.txt",
                                   "link to file", "readonly.txt"}));
    EXPECT_EQ(list.model()->rowCount(), 6);
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), "Annual Report.Doc");
}

TEST(FileList, ReloadingAfterTheNamesChangedCaseKeepsTheOrderAndTheFolder)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    const Names before = {"apple.txt", "Banana.TXT", "cherry.txt", "Date.txt"};
    for (const std::string& name : before)
        scratch.file(name);
    TFileList list(nullptr);
    list.followFolder(scratch.root());
    ASSERT_EQ(list.Items(), before);

    Names after;
    for (const std::string& name : before) {
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(std::rename(scratch.at(name).c_str(), scratch.at(upper).c_str()), 0);
        after.push_back(upper);
    }
    // Names stay as they were until the list is read again.
    EXPECT_EQ(list.Items(), before);
    ASSERT_EQ(chdir("/"), 0);
    list.ReloadFiles();
    EXPECT_EQ(list.folder(), scratch.root());
    EXPECT_EQ(list.Items(), after);
}

TEST(FileList, AnEmptyFolderGivesAnEmptyList)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    scratch.folder("Sub");
    scratch.file(".only-hidden");
    TFileList list(nullptr);
    list.followFolder(scratch.root());
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST(FileList, AFolderThatCannotBeEnteredLeavesTheListAsItWas)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    scratch.file("kept.txt");
    scratch.folder("Locked");
    scratch.file("Locked/secret.txt");
    chmod(scratch.at("Locked").c_str(), 0);

    std::vector<std::string> unreachable = {scratch.at("kept.txt"), scratch.at("kept.txt/sub"),
                                            scratch.at("Missing")};
    if (geteuid() != 0)
        unreachable.push_back(scratch.at("Locked"));
    else
        std::printf("[   NOTE   ] running as root: a folder without permissions can be "
                    "entered, so only paths through a file and missing paths are tried\n");

    TFileList list(nullptr);
    list.followFolder(scratch.root());
    for (const std::string& path : unreachable) {
        SCOPED_TRACE(path);
        list.followFolder(path);
        EXPECT_EQ(list.folder(), scratch.root());
        EXPECT_EQ(list.Items(), Names{"kept.txt"});
    }
    chmod(scratch.at("Locked").c_str(), 0755);
}

// The list holds nothing in its folder, so that the volume can go while it is shown.
TEST(FileList, LeavesTheWorkingDirectoryAloneAndNamesAFolderWithLinksResolved)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    scratch.folder("Elsewhere");
    scratch.folder("Docs");
    scratch.file("Docs/letter.txt");
    ASSERT_EQ(symlink("Docs", scratch.at("link to docs").c_str()), 0);
    ASSERT_EQ(chdir(scratch.at("Elsewhere").c_str()), 0);

    TFileList list(nullptr);
    EXPECT_EQ(list.folder(), scratch.at("Elsewhere"));
    list.followFolder(scratch.at("link to docs"));
    EXPECT_EQ(list.folder(), scratch.at("Docs"));
    EXPECT_EQ(list.Items(), Names{"letter.txt"});
    list.ReloadFiles();
    EXPECT_EQ(platform::currentFolder(), scratch.at("Elsewhere"));
}

TEST(FileList, ANameThatDoesNotDecodeIsListedByItsExactBytes)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    const std::string latin1 = "caf\xe9.txt"; // Latin-1, not UTF-8
    const std::string utf8 = "caf\xc3\xa9.txt";
    scratch.file(latin1);
    scratch.file(utf8);
    TFileList list(nullptr);
    list.followFolder(scratch.root());
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_NE(std::find(list.Items().begin(), list.Items().end(), latin1), list.Items().end());
    EXPECT_NE(std::find(list.Items().begin(), list.Items().end(), utf8), list.Items().end());
    QStringList shown;
    for (int row = 0; row < 2; ++row)
        shown << list.model()->index(row, 0).data().toString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(utf8.c_str())));
    EXPECT_TRUE(shown.contains(QStringLiteral("caf\uFFFD.txt")));
}

TEST(FileList, FoldersWhoseNamesDifferOnlyInCaseAreTwoFolders)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    scratch.folder("Docs");
    scratch.folder("docs");
    scratch.file("Docs/upper.txt");
    scratch.file("docs/lower.txt");
    TFileList list(nullptr);
    list.followFolder(scratch.at("Docs"));
    EXPECT_EQ(list.Items(), Names{"upper.txt"});
    list.followFolder(scratch.at("docs"));
    EXPECT_EQ(list.folder(), scratch.at("docs"));
    EXPECT_EQ(list.Items(), Names{"lower.txt"});
}

TEST(FileList, RowsAreEighteenPixelsHighAndShowAnIcon)
{
    KeepCurrentFolder keep;
    Scratch scratch;
    scratch.file("photo.png");
    scratch.file("notes.txt");
    TFileList list(nullptr);
    list.followFolder(scratch.root());
    const QModelIndex first = list.model()->index(0, 0);
    EXPECT_EQ(list.sizeHintForRow(0), 18);
    EXPECT_FALSE(first.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
}
