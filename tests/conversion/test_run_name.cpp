#include "conversion/CaseMapping.h"
#include "conversion/RunName.h"
#include "platform/system/Rename.h"

#include <gtest/gtest.h>

namespace {

using namespace conversion;

struct NameCase {
    std::string listed;
    bool lowerCase;
    std::string expected;
};

class RunName : public testing::TestWithParam<NameCase> {};

TEST_P(RunName, GivesTheConvertedNameAndRecoversTemporaryNames)
{
    EXPECT_EQ(nameAfterRun(GetParam().listed, GetParam().lowerCase), GetParam().expected);
}

using platform::temporaryNameOf;

INSTANTIATE_TEST_SUITE_P(
    Names, RunName,
    testing::Values(NameCase{"README.TXT", true, "readme.txt"},
                    NameCase{"Mixed Case.Doc", false, "MIXED CASE.DOC"},
                    NameCase{"already lower", true, "already lower"},
                    // Left behind by a run that died between the two steps of a case change.
                    NameCase{temporaryNameOf("README.TXT"), true, "readme.txt"},
                    NameCase{temporaryNameOf("readme.txt"), false, "README.TXT"},
                    // ... and touched by a later run that did not know the name.
                    NameCase{upperCaseName(temporaryNameOf("README.TXT")), true, "readme.txt"},
                    NameCase{temporaryNameOf(temporaryNameOf("Notes")), true, "notes"},
                    // Possibly cut to the length limit: the end of the old name may be missing.
                    NameCase{temporaryNameOf(std::string(250, 'N')), true,
                             lowerCaseName(temporaryNameOf(std::string(250, 'N')))},
                    // A user's own names of that form only change case.
                    NameCase{"lettrix-20240101-Notes.TXT", true, "lettrix-20240101-notes.txt"},
                    NameCase{"LETTRIX-DEADBEEF-Plan.doc", true, "lettrix-deadbeef-plan.doc"},
                    NameCase{"Lettrix-cafe0123-Report 2024.PDF", true,
                             "lettrix-cafe0123-report 2024.pdf"},
                    NameCase{"Lettrix-0a1b2c3d-", true, "lettrix-0a1b2c3d-"},
                    NameCase{"lettrix-0a1b2c3-README.TXT", true, "lettrix-0a1b2c3-readme.txt"}));

} // namespace
