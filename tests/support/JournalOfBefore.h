#pragma once

#include "conversion/Journal.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace testsupport {

// A journal as the version before wrote it: the folder by its numbers, the case, and each
// entry's old and new name, with its FNV-1a check value. Identities, outcomes and pending names
// it did not know.
inline std::string journalOfBefore(const conversion::Journal& journal)
{
    const auto name = [](const std::string& bytes) {
        return std::to_string(bytes.size()) + ' ' + bytes;
    };
    std::string text = "Lettrix! 2000 undo journal 1\nfolder " + name(journal.folder.path) +
                       "\ndevice " + std::to_string(journal.folder.device) + "\ninode " +
                       std::to_string(journal.folder.inode) +
                       (journal.lowerCase ? "\ncase lower" : "\ncase upper") + "\nfiles " +
                       std::to_string(journal.entries.size()) + '\n';
    for (const conversion::Journal::Entry& entry : journal.entries)
        text += name(entry.oldName) + ' ' + name(entry.newName) + '\n';
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(hash));
    return text + "check " + digits + '\n';
}

} // namespace testsupport
