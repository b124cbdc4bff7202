// File names come from whoever can write to the folder: any name through the reader of the
// two-step rename's temporary names and the name a run gives it. Reading must end with a
// shorter name and know only names the rename makes, and a name set aside under a temporary
// name must get the name it would have got had the run not been interrupted.
#include "conversion/CaseMapping.h"
#include "conversion/RunName.h"
#include "platform/system/Rename.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);

    if (const auto oldName = platform::oldNameInTemporaryName(name)) {
        require(oldName->size() < name.size() && name.ends_with(*oldName));
        // The rename makes that name itself, up to the case of its fixed part.
        const std::string made = platform::temporaryNameOf(*oldName);
        require(conversion::lowerCaseName(made) == conversion::lowerCaseName(name));
    }

    // Set aside as the rename does it; cut, it always looks as if it might have been.
    const std::string temporary = platform::temporaryNameOf(name);
    require(temporary.size() == name.size() + 17 || temporary.size() >= NAME_MAX - 3);

    for (const bool lowerCase : {true, false}) {
        const std::string after = conversion::nameAfterRun(name, lowerCase);
        require(after.size() <= name.size());
        require(after ==
                (lowerCase ? conversion::lowerCaseName(after) : conversion::upperCaseName(after)));

        // Whole, in either case of its fixed part: the same result.
        if (!name.empty() && temporary.size() < NAME_MAX - 3) {
            require(conversion::nameAfterRun(temporary, lowerCase) == after);
            const std::string upperPrefix = "LETTRIX-" + temporary.substr(8);
            require(conversion::nameAfterRun(upperPrefix, lowerCase) == after);
        } else if (!name.empty()) {
            // Possibly cut: converted like any name, never taken for the whole.
            require(conversion::nameAfterRun(temporary, lowerCase) ==
                    (lowerCase ? conversion::lowerCaseName(temporary)
                               : conversion::upperCaseName(temporary)));
        }
    }
    return 0;
}
