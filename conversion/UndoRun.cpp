#include "conversion/UndoRun.h"

#include "conversion/CaseMapping.h"
#include "conversion/CutNames.h"
#include "conversion/FolderPlace.h"
#include "conversion/Journal.h"
#include "conversion/JournalFile.h"
#include "conversion/JournalLock.h"
#include "conversion/PendingNames.h"
#include "conversion/RunName.h"
#include "platform/system/Directory.h"
#include "platform/system/Exception.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/FileLookAhead.h"
#include "platform/system/FolderCase.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenamePreview.h"
#include "platform/system/ShownName.h"

#include <cerrno>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace conversion {
namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw platform::Exception(text);
}

// Why the last run cannot be taken back, with the journal or the folder shown as names are.
[[noreturn]] void cannotUndo(const char* before, const std::string& path, const QString& after)
{
    refuse(QStringLiteral("The last run cannot be taken back: ") + QLatin1String(before) +
           platform::shownName(path) + after);
}

const QString nothingRenamed = QStringLiteral(". Nothing was renamed.");

std::string shownFolder(const std::string& folder)
{
    return folder.empty() ? "/" : folder;
}

Journal readJournal(const std::string& journalFile)
{
    auto read = readJournalFile(journalFile);
    if ((!read && read.error() == ENOENT) ||
        (read && read.value() && read.value()->entries.empty()))
        refuse(QStringLiteral("There is no run to take back."));
    if (!read)
        cannotUndo("its journal ", journalFile,
                   QStringLiteral(" cannot be read: ") + journalFailureReason(read.error()) +
                       nothingRenamed);
    if (!read.value())
        cannotUndo("its journal ", journalFile, QStringLiteral(" is damaged") + nothingRenamed);
    return std::move(*read.value());
}

// The journal's folder where it is now: at its recorded place, or where the caller says it has
// gone, where that is the same folder by its numbers on the volume it is still mounted from.
platform::SysResult<platform::FileDescriptor>
openJournalFolder(const JournalFolder& recorded, const std::optional<std::string>& folderNow,
                  std::string& path)
{
    auto opened = openRecordedFolder(recorded, path);
    if (opened)
        return opened;
    if (folderNow) {
        auto moved = platform::openFolder(shownFolder(*folderNow));
        const auto identity = moved ? platform::folderIdentity(moved.value())
                                    : platform::SysResult<platform::FolderId>::failure(ENOENT);
        if (identity && identity->device == recorded.device && identity->inode == recorded.inode) {
            path = *folderNow;
            return moved;
        }
    }
    const std::string shown = shownFolder(path.empty() ? recorded.path : path);
    if (opened.error() == ESTALE)
        cannotUndo("", shown, QStringLiteral(" is now another folder") + nothingRenamed);
    cannotUndo("its folder ", shown,
               QStringLiteral(" cannot be opened: ") + folderFailureReason(opened.error()) +
                   nothingRenamed);
}

// The folder's names, read where a name alone cannot tell where a file is: where the folder
// ignores case, or a file is not under the name the run gave it.
class FolderNames {
public:
    FolderNames(const platform::FileDescriptor& folder, const std::string& shown,
                const CutNames& cutNames)
        : folder_(folder), shown_(shown), cutNames_(cutNames)
    {
    }

    void read()
    {
        if (read_)
            return;
        auto listed = platform::entryNames(folder_);
        if (!listed)
            cannotUndo("its folder ", shown_,
                       QStringLiteral(" cannot be read: ") + folderFailureReason(listed.error()));
        names_ = std::move(listed.value());
        present_.reserve(names_.size());
        for (const std::string& name : names_) {
            present_.insert(name);
            if (platform::oldNameInTemporaryName(name) || cutNames_.oldNameOf(name))
                setAside_.emplace(lowerCaseName(nameBeforeSetAside(name, cutNames_)), name);
        }
        read_ = true;
    }
    bool has(std::string_view name) const { return present_.contains(name); }
    const std::unordered_set<std::string_view>& present() const { return present_; }
    // The temporary name under which an interrupted run or undo left the file of that old name;
    // the old and the new name differ in ASCII case only.
    const std::string* setAside(const std::string& oldName) const
    {
        const auto found = setAside_.find(lowerCaseName(oldName));
        return found == setAside_.end() ? nullptr : &found->second;
    }

private:
    const platform::FileDescriptor& folder_;
    const std::string& shown_;
    const CutNames& cutNames_;
    bool read_ = false;
    std::vector<std::string> names_;
    std::unordered_set<std::string_view> present_;
    std::unordered_map<std::string, std::string> setAside_;
};

// The names that only the journal knows outlive it: those of its own folder are given back where
// their files are still set aside, those of other folders stay for a run there.
void keepPendingNames(const std::string& journalFile, const Journal& journal, FolderNames& names,
                      platform::FolderRenamer& renamer)
{
    Journal kept;
    kept.folder = journal.folder;
    kept.lowerCase = journal.lowerCase;
    kept.identityKind = journal.identityKind;
    for (const Journal::Pending& pending : journal.pending) {
        if (!sameFolder(pending.folder, journal.folder)) {
            kept.pending.push_back(pending);
            continue;
        }
        names.read();
        const std::string* aside = names.setAside(pending.oldName);
        const int error = aside ? renamer.rename(*aside, pending.oldName).error : 0;
        if (error != 0 && error != ENOENT)
            kept.pending.push_back(pending);
    }
    if (kept.pending.empty())
        removeJournalFile(journalFile);
    else
        writeJournalFile(journalFile, kept);
}

} // namespace

UndoRun::UndoRun(std::string journalFile, std::optional<std::string> folderNow)
    : journalFile_(std::move(journalFile)), folderNow_(std::move(folderNow))
{
}

void UndoRun::run(const RunHooks& hooks)
{
    renameAll<platform::FolderRenamer>(hooks);
}

void UndoRun::preview(const RunHooks& hooks)
{
    renameAll<platform::RenamePreview>(hooks);
}

template <class Renamer> void UndoRun::renameAll(const RunHooks& hooks)
{
    const JournalLock lock(journalFile_);
    if (lock.heldElsewhere())
        refuse(QStringLiteral("The last run cannot be taken back now: another run is going. "
                              "Nothing was renamed."));
    const Journal journal = readJournal(journalFile_);
    std::string path;
    const auto opened = openJournalFolder(journal.folder, folderNow_, path);
    const int folder = opened->get();
    const std::string shown = shownFolder(path);
    folder_ = shown;
    const CutNames cutNames = cutNamesFor(journal, journal.folder);
    FolderNames names(opened.value(), shown, cutNames);
    // Where its flags cannot tell that the folder keeps case, its names are read to tell it.
    bool ignoresCase = false;
    if (!platform::keepsCaseByFlags(folder).value_or(false)) {
        names.read();
        ignoresCase = platform::ignoresCaseByNames(folder, names.present());
    }
    const platform::IdentityKind kind = journal.identityKind;
    // Whether the entry's file is under that exact name: where the folder ignores case, a look by
    // name would find it under any spelling.
    const auto runsFileAt = [&](const Journal::Entry& entry, const std::string& name) {
        platform::FileIdentity now;
        return (!ignoresCase || names.has(name)) && platform::lookAtFile(folder, name, now) &&
               platform::sameFile(entry.identity, now, kind, journal.started);
    };
    // A run killed before its end left no outcomes. Its rename did not happen where its file is
    // still under the old name, or where the file under the new name was born before the run:
    // that one was there all along, and nothing replaces it.
    const auto runFailedOver = [&](const Journal::Entry& entry, const std::string& name) {
        platform::FileIdentity now;
        return runsFileAt(entry, entry.oldName) || (platform::lookAtFile(folder, name, now) &&
                                                    now.born != 0 && now.born < journal.started);
    };

    // The look at each file under its new name goes on beside the renames.
    std::vector<const std::string*> newNames;
    newNames.reserve(journal.entries.size());
    for (const Journal::Entry& entry : journal.entries)
        newNames.push_back(&entry.newName);
    platform::FileLookAhead lookAhead(folder, std::move(newNames));

    Renamer renamer(opened);
    const std::string folderPrefix = path + "/";
    hooks.starting(journal.entries.size());
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        if (hooks.shouldStop())
            return;
        const Journal::Entry& entry = journal.entries[i];
        // Where the run's file is: under its new name, set aside by an interrupted run or undo,
        // or under its old name still (a rename that failed or was not reached, or one put back).
        platform::FileIdentity now;
        const bool atNew = lookAhead.lookedAt(i, now) && (!ignoresCase || names.has(entry.newName));
        const std::string* current = &entry.newName;
        if (!atNew) {
            names.read();
            const std::string* aside = names.setAside(entry.oldName);
            current = aside ? aside : &entry.oldName;
        }
        hooks.beforeFile(folderPrefix + *current);
        const bool renamedByRun = entry.outcome != Journal::Outcome::Kept;
        if (*current == entry.oldName) {
            if (renamedByRun && !runsFileAt(entry, entry.oldName))
                failures_.add(entry.newName, entry.oldName, ENOENT);
        } else if (atNew ? platform::sameFile(entry.identity, now, kind, journal.started)
                         : runsFileAt(entry, *current)) {
            // A file that the run did not rename, under its new name all the same, was renamed
            // by someone else; only a file set aside is the run's to give back.
            if (renamedByRun || !atNew) {
                const platform::RenameResult result = renamer.rename(*current, entry.oldName);
                if (!result.succeeded())
                    failures_.add(*current, entry.oldName, result.error);
                else
                    hooks.renamed(*current, entry.oldName);
            }
        } else if (renamedByRun && !(entry.outcome == Journal::Outcome::Planned &&
                                     runFailedOver(entry, *current))) {
            failures_.addWithReason(*current, entry.oldName,
                                    QStringLiteral("replaced since the run"));
        }
        hooks.afterFile(i + 1);
    }
    // A preview leaves the journal as it is.
    if constexpr (std::is_same_v<Renamer, platform::FolderRenamer>)
        keepPendingNames(journalFile_, journal, names, renamer);
}

} // namespace conversion
