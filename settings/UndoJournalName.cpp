/*
 * Derives the journal's path by comparing text alone, so configHome and stateHome must come
 * without a final slash.
 */
#include "settings/UndoJournalName.h"

namespace settings {

std::string undoJournalPath(const std::string& settingsFile, const std::string& configHome,
                            const std::string& stateHome)
{
    const std::size_t slash = settingsFile.rfind('/');
    // Without a slash, npos + 1 wraps to 0, which leaves the folder empty.
    const std::string folder = settingsFile.substr(0, slash + 1);
    std::string name = settingsFile.substr(slash + 1);
    if (name.ends_with(".dat"))
        name.resize(name.size() - 4);
    name += ".undo";
    if (folder == configHome + "/lettrix2000/")
        return stateHome + "/lettrix2000/" + name;
    return folder + name;
}

} // namespace settings
