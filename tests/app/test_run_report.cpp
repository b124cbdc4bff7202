/*
 * Pins the exact wording a run reports, by calling the text functions directly with made-up
 * outcomes and names, so no file is touched. The summary ends in a colon when files kept their
 * names, since their lines come next, and in a full stop otherwise. A changed word or comma fails
 * here.
 */
#include "app/RunReport.h"

#include <gtest/gtest.h>

using app::Mode;
using app::RunOutcome;

TEST(RunReport, CountsAreGroupedByThousands)
{
    // 999 and 1000 lie on either side of the first comma; 123456789 needs two.
    const std::pair<std::size_t, const char*> rows[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1210, "1,210"}, {123456789, "123,456,789"}};
    for (const auto& [count, text] : rows)
        EXPECT_EQ(app::groupedCount(count), text);
}

TEST(RunReport, TheSummarySaysWhatWasOrWouldBeDone)
{
    struct Row {
        RunOutcome outcome;
        std::string line;
    };
    // The numbers are the total, those done and those kept. A finished undo counts against done
    // plus kept, so 4, 3, 0 reads "3 of 3"; a stopped one keeps the total, so 4, 1, 0 reads "1 of
    // 4". An empty folder shows as "/".
    const Row rows[] = {
        {{Mode::Lowercase, false, false, "/media/card/DCIM", 1210, 1204, 6},
         "Renamed 1,204 of 1,210 files in /media/card/DCIM to lowercase; 6 kept their names:"},
        {{Mode::Uppercase, false, false, "", 1, 1, 0}, "Renamed 1 of 1 file in / to uppercase."},
        {{Mode::Lowercase, true, false, "/a", 3, 2, 1},
         "Would rename 2 of 3 files in /a to lowercase; 1 would keep its name:"},
        {{Mode::Undo, false, false, "/a", 5, 4, 1},
         "Took back 4 of 5 renames in /a; 1 kept its name:"},
        {{Mode::Undo, true, false, "/a", 2, 2, 0}, "Would take back 2 of 2 renames in /a."},
        // The fourth entry's rename failed in the run: nothing of it to take back.
        {{Mode::Undo, false, false, "/a", 4, 3, 0}, "Took back 3 of 3 renames in /a."},
        {{Mode::Undo, false, true, "/a", 4, 1, 0}, "Stopped. Took back 1 of 4 renames in /a."},
        {{Mode::Lowercase, false, true, "/a", 9, 1, 0},
         "Stopped. Renamed 1 of 9 files in /a to lowercase."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::summaryLine(row.outcome), row.line);
}

TEST(RunReport, ADryRunsLinesAndFields)
{
    EXPECT_EQ(app::previewLine("A.TXT", "a.txt", "", false), "A.TXT -> a.txt\n");
    // A reason takes the place of the arrow and the new name.
    EXPECT_EQ(app::previewLine("A.TXT", "a.txt", "permission denied", false),
              "A.TXT: permission denied\n");
    // Fields keep every byte, also those no line could hold.
    const std::string odd = "New\nLine\xff.TXT";
    const char fields[] = "New\nLine\xff.TXT\0new\nline\xff.txt\0\0";
    // The length is given because the text holds NULs; less one drops the literal's own
    // terminator, leaving the NUL that ends the empty reason.
    EXPECT_EQ(app::previewLine(odd, "new\nline\xff.txt", "", true),
              std::string(fields, sizeof fields - 1));
}

TEST(RunReport, ANoticeNamesAFewKeptFilesThenCountsTheRest)
{
    std::vector<std::string> kept;
    for (int i = 1; i <= 7; ++i)
        kept.push_back("F" + std::to_string(i) + ": the file is gone\n");
    EXPECT_EQ(app::keptNotice({kept.begin(), kept.begin() + 2}),
              "F1: the file is gone\nF2: the file is gone\n");
    const std::string notice = app::keptNotice(kept);
    // Cutting at F5 shows that the count follows it directly: five of seven named, 2 left.
    EXPECT_EQ(notice.substr(notice.rfind("F5")), "F5: the file is gone\nand 2 more\n");
}
