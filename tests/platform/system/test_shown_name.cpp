#include "platform/system/ShownName.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct ShownCase {
    std::string name;
    const char16_t* shown;
};

const ShownCase shownCases[] = {
    {"Report 2024.TXT", u"Report 2024.TXT"},
    {"", u""},
    {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80", u"café 日😀"},
    // A name that would add a line and a header to a box stays one line.
    {"Evil\n2 files kept their names:\nFAKE.TXT", u"Evil\\n2 files kept their names:\\nFAKE.TXT"},
    {"a\tb\rc\ad\be\vf\fg", u"a\\tb\\rc\\ad\\be\\vf\\fg"},
    {std::string("nul\0end", 7), u"nul\\x00end"},
    {"\x1b[31mred\x7f", u"\\x1B[31mred\\x7F"},
    // The escape character itself, so that a name cannot pass for an escaped one.
    {"back\\slash\\n", u"back\\\\slash\\\\n"},
    // C1 controls as characters; the same values as lone bytes are not UTF-8.
    {"\xc2\x85\xc2\x9b\xc2\xa0", u"\\u0085\\u009B\u00a0"},
    {"\x85\x9b", u"\\x85\\x9B"},
    {"line\xe2\x80\xa8para\xe2\x80\xa9", u"line\\u2028para\\u2029"},
    // Bidirectional controls that would show "TXT.exe" as "exe.TXT" and the like.
    {"doc\xe2\x80\xaetxt.exe", u"doc\\u202Etxt.exe"},
    {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
     "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
     u"\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
    // Bytes that are not UTF-8: lone, cut short, overlong, a surrogate, beyond U+10FFFF.
    {"Caf\xe9.txt", u"Caf\\xE9.txt"},
    {"end\xe6\x97", u"end\\xE6\\x97"},
    {"\xc0\xaf\xe0\x80\xaf", u"\\xC0\\xAF\\xE0\\x80\\xAF"},
    {"\xed\xa0\x80", u"\\xED\\xA0\\x80"},
    {"\xf4\x90\x80\x80", u"\\xF4\\x90\\x80\\x80"},
    // A valid sequence right after a broken one is still read as one character.
    {"\xe6\xc3\xa9", u"\\xE6é"},
};

} // namespace

TEST(ShownName, EscapesWhatCouldBreakOrHideText)
{
    for (const ShownCase& row : shownCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::shownName(row.name), QString::fromUtf16(row.shown));
    }
}
