/*
 * Pins down the byte layout of a trace record and the checks made when one is decoded. Encoded
 * lines are read back at fixed offsets: four 32-bit fields first, the application name in 128
 * bytes from 16, the label in 80 bytes from 144, and the text from 224. A full record must survive
 * encoding and decoding unchanged. Valid blocks are then damaged in one way at a time, and the
 * decoder has to return a RecordError whose message holds the expected words.
 */
#include "trace/TraceRecord.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using Block = std::vector<std::uint8_t>;

// Each byte is widened to an unsigned 32-bit value before the shift, so a top byte of 0x89 does
// not run into a sign bit. The bytes EF CD AB 89 give 0x89ABCDEF on any host.
std::uint32_t field32(const Block& block, std::size_t offset)
{
    return std::uint32_t{block[offset]} | std::uint32_t{block[offset + 1]} << 8 |
           std::uint32_t{block[offset + 2]} << 16 | std::uint32_t{block[offset + 3]} << 24;
}

std::string bytesAt(const Block& block, std::size_t offset, std::size_t size)
{
    return std::string(block.begin() + static_cast<long>(offset),
                       block.begin() + static_cast<long>(offset + size));
}

struct LineCase {
    const char* name;
    std::string line;
    std::string sent;
};

class TraceLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(TraceLineTest, EncodesEveryByte)
{
    const LineCase& c = GetParam();
    const Block block = trace::encodeTraceLine(0x89ABCDEF, "Abc.Def", c.line);
    const std::size_t n = c.sent.size();
    // The 227 bytes are the 224 ahead of the text and the three zero bytes after it. For
    // "/tmp/A.TXT" n is 10 and the block has 237 bytes.
    ASSERT_EQ(block.size(), n + 227);
    EXPECT_EQ(field32(block, 0), 0u);
    EXPECT_EQ(field32(block, 4), 0x89ABCDEFu);
    EXPECT_EQ(block[4], 0xEF); // little-endian
    EXPECT_EQ(field32(block, 8), n);
    EXPECT_EQ(field32(block, 12), 0u);
    EXPECT_EQ(bytesAt(block, 16, 7), "Abc.Def");
    // "Abc.Def" takes 7 of the 128 bytes, so 121 zeros fill the field from 23 up to the label at
    // 144.
    EXPECT_EQ(bytesAt(block, 23, 121), std::string(121, '\0'));
    EXPECT_EQ(bytesAt(block, 144, 80), std::string(80, '\0'));
    EXPECT_EQ(bytesAt(block, 224, n), c.sent);
    EXPECT_EQ(bytesAt(block, 224 + n, 3), std::string(3, '\0'));
}

// One CR LF pair at the very end is dropped and nothing else: a lone CR, a lone LF or a pair
// inside the line stays. The last case gives its length of 11, because a plain literal would end
// at the zero byte inside it.
INSTANTIATE_TEST_SUITE_P(
    Lines, TraceLineTest,
    testing::Values(LineCase{"Empty", "", ""},
                    LineCase{"TwentyCharacters", "01234567890123456789", "01234567890123456789"},
                    LineCase{"FinalCrLfDropped", "/tmp/A.TXT\r\n", "/tmp/A.TXT"},
                    LineCase{"OnlyLastCrLfDropped", "x\r\n\r\n", "x\r\n"},
                    LineCase{"CrLfAloneDropped", "\r\n", ""}, LineCase{"FinalLfKept", "x\n", "x\n"},
                    LineCase{"FinalCrKept", "x\r", "x\r"}, LineCase{"LfCrKept", "x\n\r", "x\n\r"},
                    LineCase{"InnerCrLfKept", "a\r\nb", "a\r\nb"},
                    LineCase{"BytesAsTheyAre", std::string("\xC3\x84RGER\0.TXT", 11),
                             std::string("\xC3\x84RGER\0.TXT", 11)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TraceRecordTest, EdgeSizesAtTheirOffsets)
{
    const Block empty = trace::encodeTraceLine(1, "lettrix2000", "");
    ASSERT_EQ(empty.size(), 227u);
    EXPECT_EQ(empty[224], 0);
    const Block twenty = trace::encodeTraceLine(1, "lettrix2000", std::string(20, 'x'));
    ASSERT_EQ(twenty.size(), 247u);
    EXPECT_EQ(bytesAt(twenty, 224, 20), std::string(20, 'x'));
    EXPECT_EQ(bytesAt(twenty, 244, 3), std::string(3, '\0'));
}

TEST(TraceRecordTest, AppNameFromExecutable)
{
    EXPECT_EQ(trace::appNameFromExecutable("/opt/x/Abc.Def.exe"), "Abc.Def");
    EXPECT_EQ(trace::appNameFromExecutable("/usr/bin/lettrix2000"), "lettrix2000");
    EXPECT_EQ(trace::appNameFromExecutable("/a.b/plain"), "plain"); // dots of folders don't count
    EXPECT_EQ(trace::appNameFromExecutable("/x/.hidden"), "");
    EXPECT_EQ(trace::appNameFromExecutable(""), "");
    // Too long for the field: cut to 127 bytes, so the terminator stays.
    const std::string longName(300, 'n');
    EXPECT_EQ(trace::appNameFromExecutable("/bin/" + longName + ".exe"), longName.substr(0, 127));
    // The encoder is given the uncut name here, so it has to do its own cutting: 127 bytes from 16
    // and a zero at 143, the last byte of the field.
    const Block block = trace::encodeTraceLine(0, longName, "t");
    EXPECT_EQ(bytesAt(block, 16, 127), longName.substr(0, 127));
    EXPECT_EQ(block[143], 0);
    EXPECT_EQ(block[144 + 79], 0);
}

TEST(TraceRecordTest, DecodesWhatItEncodes)
{
    trace::TraceRecord record;
    record.messageType = -5;
    record.tickCount = 0xFFFFFFFF;
    record.appName = "app";
    record.labelText = "label";
    // The explicit length keeps the zero byte and what follows it, which shows that the text is
    // carried by its length and not ended by a zero.
    record.messageText = std::string("text\0with zero", 14);
    record.extraText = "extra";
    const Block block = trace::encodeTraceRecord(record);
    EXPECT_EQ(block.size(), 227u + 14 + 5);
    const auto decoded = trace::decodeTraceRecord(block);
    ASSERT_TRUE(std::holds_alternative<trace::TraceRecord>(decoded));
    EXPECT_EQ(std::get<trace::TraceRecord>(decoded), record);
}

struct MalformedCase {
    const char* name;
    std::function<void(Block&)> damage;
    const char* errorWords;
};

void put32(Block& block, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class MalformedRecordTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRecordTest, RefusedWithAClearError)
{
    // A valid block of 237 bytes, which the damage offsets rely on: the text ends at 233, its
    // terminator is at 234, and 236 is the last byte.
    Block block = trace::encodeTraceLine(7, "app", "0123456789");
    GetParam().damage(block);
    const auto decoded = trace::decodeTraceRecord(block);
    ASSERT_TRUE(std::holds_alternative<trace::RecordError>(decoded));
    EXPECT_NE(std::get<trace::RecordError>(decoded).message.find(GetParam().errorWords),
              std::string::npos)
        << std::get<trace::RecordError>(decoded).message;
}

// 226 bytes is one short of the smallest record, while 230 passes that check but not the stated
// lengths. 0xFFFFFFF6 reads as -10 when signed. An extra length of 1 would need 238 bytes where
// there are 237.
INSTANTIATE_TEST_SUITE_P(
    Damage, MalformedRecordTest,
    testing::Values(
        MalformedCase{"Empty", [](Block& b) { b.clear(); }, "shorter"},
        MalformedCase{"ShorterThanFixedPart", [](Block& b) { b.resize(226); }, "shorter"},
        MalformedCase{"Truncated", [](Block& b) { b.resize(230); }, "does not match"},
        MalformedCase{"TrailingBytes", [](Block& b) { b.push_back(0); }, "does not match"},
        MalformedCase{"NegativeTextLength", [](Block& b) { put32(b, 8, 0xFFFFFFF6); }, "negative"},
        MalformedCase{"NegativeExtraLength", [](Block& b) { put32(b, 12, 0x80000000); },
                      "negative"},
        MalformedCase{"LengthsThatWouldWrap",
                      [](Block& b) {
                          // Neither length is negative, so only the size check can refuse them.
                          // Added up in 32 bits, the two and the 227 fixed bytes would wrap round
                          // to 225, so the sum needs a wider type.
                          put32(b, 8, 0x7FFFFFFF);
                          put32(b, 12, 0x7FFFFFFF);
                      },
                      "does not match"},
        MalformedCase{"ExtraLengthNotCovered", [](Block& b) { put32(b, 12, 1); }, "does not match"},
        MalformedCase{"AppNameUnterminated",
                      [](Block& b) { std::fill_n(b.begin() + 16, 128, 'a'); }, "application name"},
        MalformedCase{"LabelUnterminated", [](Block& b) { std::fill_n(b.begin() + 144, 80, 'l'); },
                      "label"},
        MalformedCase{"TerminatorMissing", [](Block& b) { b[234] = 'x'; }, "terminator"},
        MalformedCase{"ReservedNotZero", [](Block& b) { b[236] = 1; }, "reserved"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
