#pragma once

#include "browse/FileListing.h"
#include "browse/NameOrder.h"
#include "platform/system/SysResult.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace browse {

// Reads a folder's listed files again over listed, its listing of before in this order (as
// readListedFiles gave it), and leaves there exactly what readListedFiles gives now. A run
// changes only the letter case of names, and the order ignores case: where every file read
// stands in the listing of before at most in other letter case, its bytes go over the old name
// in place, so that nothing is allocated, and nothing is sorted again but names whose order
// case decides. Where the folder holds other files, the files are sorted anew. The errno where
// the folder cannot be read whole; listed is then unspecified.
platform::SysResult<void> readListedFilesAgain(const std::string& folder, const NameOrder& order,
                                               ListedFiles& listed);

// The place of a name in the names, looked for first at the place it had before.
std::optional<std::size_t> placeOf(const std::vector<std::string>& names, const std::string& name,
                                   std::size_t before);

} // namespace browse
