#pragma once

#include <optional>
#include <string>
#include <string_view>

// Profile files: INI text, read once, changed in memory and replaced once.
//
// Section and key names match without regard to ASCII case; values are read without
// surrounding blanks (spaces and tabs). A missing file, section or key gives the reader's
// default. Lines the program does not understand (comments, lines without "=", text before
// the first section, binary junk, NUL bytes) are ignored when reading and kept byte for byte
// when writing. Values are returned as they stand: quotes are not removed and there is no
// length limit. The first of several equal sections or keys is the one that counts.
namespace settings {

// One file for the length of a restore or a save: loaded when made, read and changed in
// memory, and written back by commit in one atomic replacement, so that a kill or a full disk
// in mid-save leaves the whole old file or the whole new one.
class ProfileFile {
public:
    // Loads the file; one that is missing or cannot be read reads as empty.
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // The key's value, as loaded or as written since.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // The key's value as a 32-bit integer: decimal with an optional sign, or hexadecimal
    // after "0x" (a word of up to 32 bits). A value that does not convert gives the default.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Sets the key's value in memory: creates the section when missing, adds a missing key at
    // the end of its section, replaces an existing value in place; new lines end in CR LF and
    // every other line is kept as it was. Throws platform::Exception "Unable to write to
    // <path>" for a section, key or value that cannot be stored on one line.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the file with the text as written, creating it when missing; nothing when the
    // text is the one loaded or last committed, whatever was written since. Throws
    // platform::Exception "Unable to write to <path>" when the file cannot be written, and for
    // a file that exists but could not be loaded, which must not be replaced by the keys
    // written alone.
    void commit();

private:
    std::string path_;
    std::string text_;
    std::string loadedText_; // what the file holds: as loaded, or as last committed
    bool unreadable_ = false;
};

// One read from a freshly loaded file.
std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue);
int readProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int defaultValue);

// One write, committed at once: loads the file, sets the key and replaces the file.
void writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Text to integer as the profile reader converts it; empty when it does not convert.
std::optional<int> parseProfileInt(std::string_view text);

// Decimal only, with an optional sign, in the 32-bit range; empty when it does not convert.
std::optional<int> parseDecimal(std::string_view text);

// The text without leading and trailing spaces and tabs.
std::string_view trimBlanks(std::string_view text);

} // namespace settings
