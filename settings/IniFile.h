#pragma once

#include <optional>
#include <string>
#include <string_view>

// Profile files: INI text read and written one key at a time, opened by name for each call.
//
// Section and key names match without regard to ASCII case; values are read without
// surrounding blanks (spaces and tabs). A missing file, section or key gives the reader's
// default. Lines the program does not understand (comments, lines without "=", text before
// the first section, binary junk, NUL bytes) are ignored when reading and kept byte for byte
// when writing. Values are returned as they stand: quotes are not removed and there is no
// length limit. The first of several equal sections or keys is the one that counts.
namespace settings {

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

// The key's value as a 32-bit integer: decimal with an optional sign, or hexadecimal after
// "0x" (a word of up to 32 bits). A value that does not convert gives the default.
int readProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int defaultValue);

// Sets the key's value: creates the file and the section when missing, adds a missing key at
// the end of its section, replaces an existing value in place; new lines end in CR LF and
// every other line is kept as it was. The file is replaced atomically. Throws
// platform::Exception "Unable to write to <path>" when the file cannot be written, and also
// for a section, key or value that cannot be stored on one line.
void writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Text to integer as the profile reader converts it; empty when it does not convert.
std::optional<int> parseProfileInt(std::string_view text);

// Decimal only, with an optional sign, in the 32-bit range; empty when it does not convert.
std::optional<int> parseDecimal(std::string_view text);

// The text without leading and trailing spaces and tabs.
std::string_view trimBlanks(std::string_view text);

} // namespace settings
