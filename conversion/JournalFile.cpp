/*
 * Joins the journal's text form to its file: writing encodes and replaces the whole file, reading
 * loads it whole and decodes it.
 */
#include "conversion/JournalFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/UserFolders.h"

namespace conversion {

platform::SysResult<void> writeJournalFile(const std::string& path, const Journal& journal)
{
    const std::size_t slash = path.rfind('/');
    // A bare name has no folder to make, and "/name" lies in the root.
    if (slash != std::string::npos && slash > 0)
        platform::makeUserFolders(path.substr(0, slash));
    return platform::replaceFileAtomically(path, encodeJournal(journal));
}

platform::SysResult<std::optional<Journal>> readJournalFile(const std::string& path)
{
    const auto text = platform::readWholeFile(path);
    if (!text)
        return platform::SysResult<std::optional<Journal>>::failure(text.error());
    return decodeJournal(text.value());
}

} // namespace conversion
