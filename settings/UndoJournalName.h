#pragma once

#include <string>

namespace settings {

// The undo journal's file: named as the settings file with ".undo" for ".dat", beside it; where
// the settings file lives in configHome's "lettrix2000/" folder, in stateHome's instead, as a
// program's state belongs there.
std::string undoJournalPath(const std::string& settingsFile, const std::string& configHome,
                            const std::string& stateHome);

} // namespace settings
