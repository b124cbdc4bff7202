#pragma once

#include "conversion/CutNames.h"
#include "conversion/Journal.h"
#include "platform/system/FileIdentity.h"

#include <string>
#include <vector>

namespace conversion {

// The journal a run writes before its first rename: an entry for every listed file that needs a
// change, in the list's order, with its identity as the run found it (only what the kind of
// identity compares, so that the journal stays short), then the pending names it carries on.
// A file under a temporary name is held by the name it had before it was set aside, even where
// that is its new name: should this run be killed too, the next one knows it still.
JournalText plannedJournal(const Journal& header, const std::vector<const std::string*>& changed,
                           std::vector<platform::FileIdentity> identities, const CutNames& cutNames,
                           const std::vector<Journal::Pending>& pending);

} // namespace conversion
