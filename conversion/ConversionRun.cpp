#include "conversion/ConversionRun.h"

#include "conversion/RunName.h"
#include "platform/system/Rename.h"

namespace conversion {

ConversionRun::ConversionRun(const Folder& folder, const std::vector<std::string>& names,
                             bool lowerCase)
    : folder_(folder), names_(names), lowerCase_(lowerCase)
{
}

void ConversionRun::run(const RunHooks& hooks)
{
    platform::FolderRenamer renamer(folder_);
    for (std::size_t i = 0; i < names_.size() && !hooks.shouldStop(); ++i) {
        const std::string& name = names_[i];
        hooks.beforeFile(name);
        const std::string newName = nameAfterRun(name, lowerCase_);
        const platform::RenameResult result = renamer.rename(name, newName);
        if (!result.succeeded())
            failures_.add(name, newName, result.error);
        hooks.afterFile(i + 1);
    }
}

} // namespace conversion
