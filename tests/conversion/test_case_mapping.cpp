/*
 * Checks that lowerCaseName and upperCaseName work on single bytes and change nothing but A to Z
 * and a to z, first on whole names and then on each of the 256 byte values.
 */
#include "conversion/CaseMapping.h"

#include <gtest/gtest.h>

namespace {

using namespace conversion;

struct Mapping {
    std::string name;
    std::string lower;
    std::string upper;
};

// UTF-8 letters outside ASCII stay as they are, so one name can end up in mixed case. The row with
// a zero byte shows that the length comes from the string, not from a terminator.
const Mapping mappings[] = {
    {"README.TXT", "readme.txt", "README.TXT"},
    {"Photo 01.JPG", "photo 01.jpg", "PHOTO 01.JPG"},
    {"Mixed Case.Doc", "mixed case.doc", "MIXED CASE.DOC"},
    {"ÄRGER.TXT", "Ärger.txt", "ÄRGER.TXT"},
    {"straße.txt", "straße.txt", "STRAßE.TXT"},
    {"ärger.txt", "ärger.txt", "äRGER.TXT"},
    // Bytes next to the letter ranges, and every byte above 0x7F, keep their value.
    {"@[`{AZaz", "@[`{azaz", "@[`{AZAZ"},
    {"", "", ""},
    {std::string("A\0b", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
    {"Résumé 2000 (final).PDF", "résumé 2000 (final).pdf", "RéSUMé 2000 (FINAL).PDF"},
};

TEST(CaseMapping, TouchesOnlyTheTwentySixAsciiLetters)
{
    for (const Mapping& m : mappings) {
        EXPECT_EQ(lowerCaseName(m.name), m.lower) << m.name;
        EXPECT_EQ(upperCaseName(m.name), m.upper) << m.name;
    }
}

TEST(CaseMapping, EveryByteValueMapsAsTheTableSays)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // 0x41 becomes 0x61, while 0x5B, just past the range, stays 0x5B.
        const int lower = b >= 0x41 && b <= 0x5A ? b + 0x20 : b;
        const int upper = b >= 0x61 && b <= 0x7A ? b - 0x20 : b;
        EXPECT_EQ(lowerCaseName(byte), std::string(1, static_cast<char>(lower))) << b;
        EXPECT_EQ(upperCaseName(byte), std::string(1, static_cast<char>(upper))) << b;
    }
}

} // namespace
