#include "conversion/UndoRun.h"

#include "conversion/CaseMapping.h"
#include "conversion/CutNames.h"
#include "conversion/JournalFile.h"
#include "conversion/RunName.h"
#include "platform/system/Directory.h"
#include "platform/system/Exception.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenamePreview.h"
#include "platform/system/ShownName.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace conversion {
namespace {

// Why the last run cannot be taken back, with the journal or the folder shown as names are.
[[noreturn]] void cannotUndo(const char* before, const std::string& path, const QString& after)
{
    throw platform::Exception(QStringLiteral("The last run cannot be taken back: ") +
                              QLatin1String(before) + platform::shownName(path) + after);
}

std::string shownFolder(const std::string& folder)
{
    return folder.empty() ? "/" : folder;
}

} // namespace

UndoRun::UndoRun(std::string journalFile) : journalFile_(std::move(journalFile)) {}

void UndoRun::run(const RunHooks& hooks)
{
    renameAll<platform::FolderRenamer>(hooks, true);
}

void UndoRun::preview(const RunHooks& hooks)
{
    renameAll<platform::RenamePreview>(hooks, false);
}

template <class Renamer> void UndoRun::renameAll(const RunHooks& hooks, bool removeJournal)
{
    const auto read = readJournalFile(journalFile_);
    if (!read && read.error() == ENOENT)
        throw platform::Exception(QStringLiteral("There is no run to take back."));
    if (!read)
        cannotUndo("its journal ", journalFile_,
                   QStringLiteral(" cannot be read: ") + renameFailureReason(read.error(), {}));
    if (!read.value())
        cannotUndo("its journal ", journalFile_,
                   QStringLiteral(" is damaged. Nothing was renamed."));
    const Journal& journal = *read.value();
    const std::string folder = shownFolder(journal.folder);
    folder_ = folder;
    const auto opened = platform::openFolder(folder);
    if (!opened)
        cannotUndo("its folder ", folder,
                   QStringLiteral(" cannot be opened: ") + renameFailureReason(opened.error(), {}));
    const auto identity = platform::folderIdentity(opened.value());
    if (!identity || identity.value() != platform::FolderId{journal.device, journal.inode})
        cannotUndo("", folder, QStringLiteral(" is now another folder. Nothing was renamed."));
    const auto listed = platform::entryNames(opened.value());
    if (!listed)
        cannotUndo("its folder ", folder,
                   QStringLiteral(" cannot be read: ") + renameFailureReason(listed.error(), {}));

    // Names exactly as the folder holds them: on a volume that ignores case, a look by name would
    // find the old name under the new one's spelling.
    const std::unordered_set<std::string_view> present(listed->begin(), listed->end());
    // Files that an interrupted run or undo left under a temporary name, by their old name's
    // lower case: the old and the new name of an entry differ in ASCII case only.
    const CutNames cutNames(journal);
    std::unordered_map<std::string, std::string> setAside;
    for (const std::string& name : listed.value()) {
        if (platform::oldNameInTemporaryName(name) || cutNames.oldNameOf(name))
            setAside.emplace(lowerCaseName(nameBeforeSetAside(name, cutNames)), name);
    }

    Renamer renamer(opened);
    const std::string folderPrefix = journal.folder + "/";
    hooks.starting(journal.entries.size());
    std::size_t done = 0;
    for (const Journal::Entry& entry : journal.entries) {
        if (hooks.shouldStop())
            return;
        std::string current = entry.newName;
        if (!present.contains(current)) {
            const auto aside = setAside.find(lowerCaseName(entry.oldName));
            current = aside != setAside.end() ? aside->second : entry.oldName;
        }
        hooks.beforeFile(folderPrefix + current);
        if (current != entry.oldName) {
            const platform::RenameResult result = renamer.rename(current, entry.oldName);
            if (!result.succeeded())
                failures_.add(current, entry.oldName, result.error);
            else
                hooks.renamed(current, entry.oldName);
        } else if (!present.contains(entry.oldName)) {
            failures_.add(entry.newName, entry.oldName, ENOENT);
        }
        hooks.afterFile(++done);
    }
    if (!removeJournal)
        return;
    std::error_code ignored;
    std::filesystem::remove(journalFile_, ignored);
}

} // namespace conversion
