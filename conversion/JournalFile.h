#pragma once

#include "conversion/Journal.h"
#include "platform/system/SysResult.h"

#include <optional>
#include <string>

namespace conversion {

// Writes the journal as the file's whole content, in one atomic replacement flushed to disk, so
// that after a kill or a power loss it is there; the folders that hold it are made where missing.
platform::SysResult<void> writeJournalFile(const std::string& path, const Journal& journal);

// The journal in the file; nothing where the file is damaged. Fails with ENOENT where there is
// no journal.
platform::SysResult<std::optional<Journal>> readJournalFile(const std::string& path);

} // namespace conversion
