#include "conversion/CutNames.h"

#include "conversion/CaseMapping.h"
#include "platform/system/Rename.h"

namespace conversion {

// The temporary name of an entry's old name and of its new one differ in ASCII case only, so
// one key serves a file set aside by the run and one set aside by its undo.
CutNames::CutNames(const Journal& journal)
{
    for (const Journal::Entry& entry : journal.entries)
        add(entry.oldName);
}

void CutNames::add(const std::string& oldName)
{
    if (oldName.size() < shortestCutOldName)
        return;
    const std::string temporary = platform::temporaryNameOf(oldName);
    if (platform::mayCarryCutName(temporary))
        oldNames_.emplace(lowerCaseName(temporary), oldName);
}

std::optional<std::string> CutNames::oldNameOf(std::string_view temporaryName) const
{
    if (oldNames_.empty() || !platform::mayCarryCutName(temporaryName))
        return std::nullopt;
    const auto found = oldNames_.find(lowerCaseName(temporaryName));
    if (found == oldNames_.end())
        return std::nullopt;
    return found->second;
}

} // namespace conversion
