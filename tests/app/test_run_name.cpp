#include "RunName.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* listed;
    bool lowerCase;
    const char* expected;
};

class RunName : public testing::TestWithParam<NameCase> {};

TEST_P(RunName, GivesTheConvertedNameAndRecoversTemporaryNames)
{
    EXPECT_EQ(nameAfterRun(GetParam().listed, GetParam().lowerCase), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RunName,
    testing::Values(
        NameCase{"README.TXT", true, "readme.txt"},
        NameCase{"Mixed Case.Doc", false, "MIXED CASE.DOC"},
        NameCase{"already lower", true, "already lower"},
        // Left behind by a run that died between the two steps of a case change.
        NameCase{"lettrix-0a1b2c3d-README.TXT", true, "readme.txt"},
        NameCase{"lettrix-0a1b2c3d-readme.txt", false, "README.TXT"},
        // ... and touched by a later run that did not know the name.
        NameCase{"LETTRIX-0A1B2C3D-README.TXT", true, "readme.txt"},
        NameCase{"lettrix-0a1b2c3d-lettrix-99999999-Notes", true, "notes"},
        // Possibly cut to the length limit: the end of the old name may be missing.
        NameCase{"lettrix-0a1b2c3d-NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
                 "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
                 "NNNNNNNN"
                 "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
                 "NNNNN",
                 true,
                 "lettrix-0a1b2c3d-nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                 "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                 "nnnnnnnn"
                 "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                 "nnnnn"},
        // Not a temporary name: the tag is not eight hex digits, or nothing follows it.
        NameCase{"lettrix-0a1b2c3g-README.TXT", true, "lettrix-0a1b2c3g-readme.txt"},
        NameCase{"Lettrix-0a1b2c3d-", true, "lettrix-0a1b2c3d-"},
        NameCase{"lettrix-0a1b2c3-README.TXT", true, "lettrix-0a1b2c3-readme.txt"}));

} // namespace
