#pragma once

#include "conversion/Journal.h"
#include "platform/system/SysResult.h"

#include <QString>

#include <optional>
#include <string>

namespace conversion {

// Writes the journal as the file's whole content, in one atomic replacement flushed to disk, so
// that after a kill or a power loss it is there; the folders that hold it are made where missing.
// Anything but a regular file at its place (a symbolic link, a folder) is refused with ELOOP,
// EISDIR or EINVAL, and nothing is written through it.
platform::SysResult<void> writeJournalFile(const std::string& path, const JournalText& journal);
platform::SysResult<void> writeJournalFile(const std::string& path, const Journal& journal);

// Appends the outcomes' trailer to the journal just written with that text, unflushed. Where the
// file is no longer that journal (another length), nothing is appended.
platform::SysResult<void> appendOutcomes(const std::string& path, const JournalText& journal,
                                         const std::vector<Journal::Outcome>& outcomes);

// The journal in the file; nothing where the file is damaged. Fails with ENOENT where there is
// no journal, and as the write does where something else is at its place.
platform::SysResult<std::optional<Journal>>
readJournalFile(const std::string& path, JournalDetail detail = JournalDetail::Whole);

// Removes the journal where it is the program's own file; a link or a folder at its place stays.
void removeJournalFile(const std::string& path);

// Why the journal's place failed, in plain words.
QString journalFailureReason(int error);

} // namespace conversion
