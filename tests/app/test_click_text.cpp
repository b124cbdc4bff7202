/*
 * Compares the sentence that describes a click, and the one for a run on an unreadable folder,
 * with their exact wording.
 */
#include "app/ClickText.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(ClickText, SaysWhatAClickDoesWithTheCountTheFolderAndTheCase)
{
    struct Row {
        std::optional<std::string> folder;
        std::size_t files;
        int readError;
        bool lowerCase;
        const char* said;
    };
    // readError is an errno value, 0 where the folder was read. It decides between the two texts
    // for a count of 0: "holds no files", or the reason it cannot be read. A count of 1 takes the
    // singular "file".
    const Row rows[] = {
        {"/home/ana/Photos", 12, 0, true, "Renames the 12 files of /home/ana/Photos to lowercase"},
        {"/home/ana/Photos", 1, 0, false, "Renames the 1 file of /home/ana/Photos to UPPERCASE"},
        {"", 3, 0, true, "Renames the 3 files of / to lowercase"},
        {"/home/ana/Empty", 0, 0, true, "Renames nothing: /home/ana/Empty holds no files"},
        {"/home/ana/NoExec", 0, EACCES, true,
         "Renames nothing: /home/ana/NoExec cannot be read: permission denied"},
        {std::nullopt, 0, 0, true, "Renames nothing: no folder is selected"},
        // A folder name cannot add a line to what assistive tools read out.
        {"/home/ana/Two\nLines", 2, 0, true,
         "Renames the 2 files of /home/ana/Two\\nLines to lowercase"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::clickDescription(row.folder, row.files, row.readError, row.lowerCase),
                  row.said);
    // Both functions give the same reason after different openings, so rewording the reason
    // changes both expectations.
    EXPECT_EQ(app::unreadableFolderRunText("/home/ana/NoExec", EACCES),
              "No file was renamed: /home/ana/NoExec cannot be read: permission denied");
}
