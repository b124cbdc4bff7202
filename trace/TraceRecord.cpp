/*
 * Turns a trace record into one flat block of bytes and back. Encoding sizes the block by its two
 * free texts, fills it with zeros and writes numbers, fixed fields and texts into it, so
 * terminators and reserved bytes need no step of their own. Decoding checks the total size against
 * both lengths before it follows them, and returns an error text at the first mismatch.
 */
#include "trace/TraceRecord.h"

#include <algorithm>

namespace trace {
namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01. The
// caller must leave four bytes from the offset on.
void putUint32(std::vector<std::uint8_t>& block, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getUint32(std::span<const std::uint8_t> block, std::size_t offset)
{
    std::uint32_t value = 0;
    // The cast comes before the shift, as a byte promoted to int and shifted by 24 could reach the
    // sign bit.
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
    return value;
}

// Copies text into a zero-filled field, leaving room for its terminator.
void putField(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t size,
              std::string_view text)
{
    // The last byte of the field stays zero: of a 200-byte name, 127 bytes go into a field of 128.
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, block.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The text of a zero-terminated field; false where the field holds no terminator.
bool getField(std::span<const std::uint8_t> block, std::size_t offset, std::size_t size,
              std::string& text)
{
    // Searching this field alone keeps a missing terminator from running on into the next one.
    const auto field = block.subspan(offset, size);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    if (end == field.end())
        return false;
    text.assign(field.begin(), end);
    return true;
}

std::string bytesText(std::span<const std::uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The one allocation of a record: the block itself.
std::vector<std::uint8_t> encodeBlock(std::int32_t messageType, std::uint32_t tickCount,
                                      std::string_view appName, std::string_view labelText,
                                      std::string_view messageText, std::string_view extraText)
{
    const std::size_t n = messageText.size();
    const std::size_t m = extraText.size();
    // A 5-byte message without extra text takes 232 bytes: the message at 224 to 228, then three
    // zeros.
    std::vector<std::uint8_t> block(kRecordOverhead + n + m, 0);
    putUint32(block, kMessageTypeOffset, static_cast<std::uint32_t>(messageType));
    putUint32(block, kTickCountOffset, tickCount);
    putUint32(block, kTextLengthOffset, static_cast<std::uint32_t>(n));
    putUint32(block, kExtraLengthOffset, static_cast<std::uint32_t>(m));
    putField(block, kAppNameOffset, kAppNameSize, appName);
    putField(block, kLabelTextOffset, kLabelTextSize, labelText);
    auto text = block.begin() + static_cast<std::ptrdiff_t>(kMessageTextOffset);
    // The extra text starts right behind the message with nothing between them; the stored lengths
    // alone mark the border.
    text = std::copy(messageText.begin(), messageText.end(), text);
    std::copy(extraText.begin(), extraText.end(), text);
    return block;
}

} // namespace

std::string_view sentText(std::string_view line)
{
    // Looks once and for the pair only, so a lone line feed stays and of two final pairs one is
    // kept. The result still points into the caller's text.
    if (line.ends_with("\r\n"))
        line.remove_suffix(2);
    return line;
}

std::string appNameFromExecutable(std::string_view executablePath)
{
    std::string_view name = executablePath;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // The folder is gone by now, so its dots don't count: /opt/v1.2/app gives app, and
    // tool.bin.old gives tool.bin.
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name.substr(0, kAppNameSize - 1));
}

std::vector<std::uint8_t> encodeTraceRecord(const TraceRecord& record)
{
    return encodeBlock(record.messageType, record.tickCount, record.appName, record.labelText,
                       record.messageText, record.extraText);
}

std::vector<std::uint8_t> encodeTraceLine(std::uint32_t tickCount, std::string_view appName,
                                          std::string_view line)
{
    return encodeBlock(0, tickCount, appName, {}, sentText(line), {});
}

std::variant<TraceRecord, RecordError> decodeTraceRecord(std::span<const std::uint8_t> block)
{
    const std::size_t size = block.size();
    // Has to come first, as the fixed offsets lie within the block only from this size on.
    if (size < kRecordOverhead)
        return RecordError{"record of " + std::to_string(size) + " bytes is shorter than the " +
                           std::to_string(kRecordOverhead) + " bytes of an empty one"};
    // Read as signed, so a length with its top bit set is refused as negative.
    const auto n = static_cast<std::int32_t>(getUint32(block, kTextLengthOffset));
    const auto m = static_cast<std::int32_t>(getUint32(block, kExtraLengthOffset));
    if (n < 0 || m < 0)
        return RecordError{"record has a negative text length (" + std::to_string(n) + ", " +
                           std::to_string(m) + ")"};
    // 64-bit sum: two lengths near 2^31 cannot wrap.
    const std::uint64_t expected = std::uint64_t{kRecordOverhead} + static_cast<std::uint64_t>(n) +
                                   static_cast<std::uint64_t>(m);
    // Equality, not a minimum: with lengths 5 and 3 just 235 bytes will do. The positions worked
    // out below rely on it.
    if (expected != size)
        return RecordError{"record of " + std::to_string(size) + " bytes does not match its text " +
                           "lengths " + std::to_string(n) + " and " + std::to_string(m) +
                           " (expected " + std::to_string(expected) + " bytes)"};
    TraceRecord record;
    if (!getField(block, kAppNameOffset, kAppNameSize, record.appName))
        return RecordError{"record's application name has no terminator within its field"};
    if (!getField(block, kLabelTextOffset, kLabelTextSize, record.labelText))
        return RecordError{"record's label has no terminator within its field"};
    const std::size_t textEnd = kMessageTextOffset + static_cast<std::size_t>(n);
    const std::size_t extraEnd = textEnd + static_cast<std::size_t>(m);
    // The third of these is the last byte of the block, since 224 + n + m + 3 is the size checked
    // above.
    if (block[extraEnd] != 0 || block[extraEnd + 1] != 0 || block[extraEnd + 2] != 0)
        return RecordError{"record's terminator or reserved bytes are not zero"};
    record.messageType = static_cast<std::int32_t>(getUint32(block, kMessageTypeOffset));
    record.tickCount = getUint32(block, kTickCountOffset);
    record.messageText = bytesText(block.subspan(kMessageTextOffset, static_cast<std::size_t>(n)));
    record.extraText = bytesText(block.subspan(textEnd, static_cast<std::size_t>(m)));
    return record;
}

} // namespace trace
