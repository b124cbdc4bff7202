/*
 * Walks the bytes of a name from left to right and builds the shown text, one decoded character or
 * one undecodable byte at a time. A name made wholly of plain ASCII takes a short cut and is
 * copied unchanged. For the others, strict UTF-8 decoding decides how far to advance, and small
 * predicates then pick the character itself or an escape form.
 */
#include "platform/system/ShownName.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The backslash is left out because it starts the escapes: a name with a literal backslash and n
// must not read like one with a line feed.
bool isPlainPrintable(unsigned char c)
{
    return c >= 0x20 && c < 0x7f && c != '\\';
}

bool isBidiControl(char32_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool escapesAsCodePoint(char32_t c)
{
    return (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029 || isBidiControl(c);
}

std::optional<char> shortEscape(char32_t c)
{
    switch (c) {
    case '\\':
        return '\\';
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    default:
        return std::nullopt;
    }
}

// The digits are a minimum width, filled with zeros from the left: kind x, value 0x1b and 2 digits
// give \x1B.
void appendEscape(QString& text, char kind, char32_t value, int digits)
{
    text += QLatin1Char('\\');
    text += QLatin1Char(kind);
    text += QString::number(static_cast<uint>(value), 16).toUpper().rightJustified(digits, u'0');
}

struct Decoded {
    char32_t codePoint;
    std::size_t length; // 0: the byte at hand does not start a valid sequence
};

// One UTF-8 sequence as the standard allows it: no overlong forms, no surrogates, nothing above
// U+10FFFF.
Decoded decodeOne(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        value = lead & 0x1fu;
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        value = lead & 0x0fu;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        value = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return {0, 0};
    }
    if (bytes.size() < length)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0u) != 0x80)
            return {0, 0};
        value = (value << 6) | (byte(i) & 0x3fu);
    }
    // The lead byte alone does not settle the range: E0 80 80 would give 0, below 0x800, and F4 90
    // 80 80 would give 0x110000.
    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return {0, 0};
    return {value, length};
}

} // namespace

QString shownName(std::string_view nameBytes)
{
    // Most names are plain ASCII and are shown as they are.
    if (std::all_of(nameBytes.begin(), nameBytes.end(),
                    [](char c) { return isPlainPrintable(static_cast<unsigned char>(c)); }))
        return QString::fromLatin1(nameBytes.data(), static_cast<qsizetype>(nameBytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(nameBytes.size()));
    std::size_t at = 0;
    while (at < nameBytes.size()) {
        const auto byte = static_cast<unsigned char>(nameBytes[at]);
        // decodeOne refuses ASCII bytes, as its lead ranges start at 0xc2, so they are decoded
        // here.
        const Decoded decoded = byte < 0x80 ? Decoded{byte, 1} : decodeOne(nameBytes.substr(at));
        if (decoded.length == 0) {
            // One byte is passed over, not the whole failed sequence, so E2 41 shows as \xE2 and
            // then A.
            appendEscape(text, 'x', byte, 2);
            ++at;
            continue;
        }
        at += decoded.length;
        const char32_t c = decoded.codePoint;
        // The short escapes are tried before \x, or a tab would show as \x09.
        if (c < 0x80 && isPlainPrintable(static_cast<unsigned char>(c)))
            text += QLatin1Char(static_cast<char>(c));
        else if (const std::optional<char> letter = shortEscape(c))
            text += QLatin1String("\\") + QLatin1Char(*letter);
        else if (c < 0x80)
            appendEscape(text, 'x', c, 2);
        else if (escapesAsCodePoint(c))
            appendEscape(text, 'u', c, 4);
        else
            text += QString::fromUcs4(&c, 1);
    }
    return text;
}

} // namespace platform
