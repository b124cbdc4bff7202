/*
 * Builds the text of a run's journal in one pass: header, entries, pending names. The identities
 * run parallel to the changed names, so identities[i] must belong to *changed[i] and there must be
 * at least as many.
 */
#include "conversion/PlannedJournal.h"

#include "conversion/RunName.h"
#include "platform/system/Rename.h"

namespace conversion {

JournalText plannedJournal(const Journal& header, const std::vector<const std::string*>& changed,
                           std::vector<platform::FileIdentity> identities, const CutNames& cutNames,
                           const std::vector<Journal::Pending>& pending)
{
    std::size_t namesBytes = 0;
    for (const std::string* name : changed)
        namesBytes += name->size();
    // The text is told its number of entries beforehand, so the loop must add one for each changed
    // name and skip none.
    JournalText journal(header, changed.size(), namesBytes);
    for (std::size_t entry = 0; entry < changed.size(); ++entry) {
        const std::string& name = *changed[entry];
        std::string recovered;
        if (platform::oldNameInTemporaryName(name) || cutNames.oldNameOf(name))
            recovered = nameBeforeSetAside(name, cutNames);
        // An empty recovered name means that there was no earlier name to find, and the name is
        // recorded as it stands.
        journal.addEntry(recovered.empty() ? std::string_view(name) : recovered,
                         platform::comparedPart(identities[entry], header.identityKind));
    }
    journal.endEntries(pending);
    return journal;
}

} // namespace conversion
