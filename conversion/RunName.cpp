#include "conversion/RunName.h"

#include "conversion/CaseMapping.h"
#include "platform/system/Rename.h"

namespace conversion {

std::string nameBeforeSetAside(std::string_view listedName, const CutNames& cutNames)
{
    std::string name(listedName);
    // A temporary name can itself have been set aside once more before the process died. Each
    // carried name is shorter than the one that carries it; the journal is asked once, so that
    // no journal can send the search round in a circle.
    bool journalAsked = false;
    for (;;) {
        if (auto carried = platform::oldNameInTemporaryName(name)) {
            name = std::move(*carried);
        } else if (auto whole = journalAsked ? std::nullopt : cutNames.oldNameOf(name)) {
            name = std::move(*whole);
            journalAsked = true;
        } else {
            return name;
        }
    }
}

std::string nameAfterRun(std::string_view listedName, bool lowerCase, const CutNames& cutNames)
{
    const std::string name = nameBeforeSetAside(listedName, cutNames);
    return lowerCase ? lowerCaseName(name) : upperCaseName(name);
}

} // namespace conversion
