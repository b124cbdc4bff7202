#pragma once

#include "conversion/CutNames.h"
#include "conversion/Journal.h"

#include <vector>

namespace conversion {

// The names that only the last journal knows and that a new journal must carry on: its own
// files' long names where its folder is another than the new journal's, and its pending names
// of other folders; each dropped where its folder can be looked at and the temporary name is no
// longer there. A folder that cannot be found or told keeps its names.
std::vector<Journal::Pending> pendingNamesToCarry(const Journal& last, const JournalFolder& here);

// The cut names that the last journal knows for the folder here: its files' where it is the
// same folder, and its pending names of that folder.
CutNames cutNamesFor(const Journal& last, const JournalFolder& here);

} // namespace conversion
