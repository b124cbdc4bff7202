#include "conversion/RunName.h"

#include "conversion/CaseMapping.h"
#include "platform/system/Rename.h"

namespace conversion {

std::string nameAfterRun(std::string_view listedName, bool lowerCase)
{
    std::string name(listedName);
    // A temporary name can itself have been set aside once more before the process died.
    while (auto oldName = platform::oldNameInTemporaryName(name))
        name = std::move(*oldName);
    return lowerCase ? lowerCaseName(name) : upperCaseName(name);
}

} // namespace conversion
