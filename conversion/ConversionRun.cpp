#include "conversion/ConversionRun.h"

#include "conversion/FolderPlace.h"
#include "conversion/JournalFile.h"
#include "conversion/JournalLock.h"
#include "conversion/PendingNames.h"
#include "conversion/RunName.h"
#include "platform/system/Exception.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenamePreview.h"
#include "platform/system/ShownName.h"

#include <chrono>

namespace conversion {
namespace {

[[noreturn]] void refuse(const QString& why)
{
    throw platform::Exception(QStringLiteral("The run renamed nothing: ") + why);
}

} // namespace

ConversionRun::ConversionRun(const RunFolder& folder, const std::vector<std::string>& names,
                             bool lowerCase, std::string journalFile)
    : folder_(folder), names_(names), lowerCase_(lowerCase), journalFile_(std::move(journalFile))
{
}

// Every listed file that needs a change, with its identity as the run finds it, and the names
// that only the last journal knew of other folders.
void ConversionRun::writePlannedJournal(const std::vector<std::string>& newNames,
                                        const CutNames& cutNames)
{
    const auto refuseJournal = [&](int error) {
        refuse(QStringLiteral("its undo journal could not be written to ") +
               platform::shownName(journalFile_) + QStringLiteral(": ") +
               journalFailureReason(error));
    };
    if (!here_)
        refuseJournal(platform::folderIdentity(folder_.opened.value()).error());
    const int folder = folder_.opened->get();
    Journal journal;
    journal.folder = *here_;
    journal.started = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    journal.lowerCase = lowerCase_;
    journal.identityKind = platform::identityKindOf(folder);
    std::vector<const std::string*> changed;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] != newNames[i])
            changed.push_back(&names_[i]);
    std::vector<platform::FileIdentity> identities = platform::lookAtFiles(folder, changed);
    journal.entries.reserve(changed.size());
    // A file under a temporary name is held by the name it had before it was set aside, even
    // where that is its new name: should this run be killed too, the next one knows it still.
    for (std::size_t i = 0, entry = 0; i < names_.size(); ++i) {
        if (names_[i] != newNames[i])
            journal.entries.push_back({nameBeforeSetAside(names_[i], cutNames), newNames[i],
                                       Journal::Outcome::Planned, identities[entry++]});
    }
    if (lastJournal_)
        journal.pending = pendingNamesToCarry(*lastJournal_, *here_);
    journal_.emplace(journal);
    if (const auto written = writeJournalFile(journalFile_, *journal_); !written) {
        journal_.reset();
        refuseJournal(written.error());
    }
}

// Once more at the end: the renames it did not reach kept their names. Should this write fail,
// the journal of before stands, and an undo tells each file by its identity.
void ConversionRun::writeOutcomes(std::size_t entriesReached)
{
    if (!journal_)
        return;
    for (std::size_t entry = entriesReached; entry < journal_->entryCount(); ++entry)
        journal_->setOutcome(entry, Journal::Outcome::Kept);
    writeJournalFile(journalFile_, *journal_);
}

void ConversionRun::run(const RunHooks& hooks)
{
    renameAll<platform::FolderRenamer>(hooks, true);
}

void ConversionRun::preview(const RunHooks& hooks)
{
    renameAll<platform::RenamePreview>(hooks, false);
}

// A preview takes the lock and reads the last journal as the run does, so that it gives the
// names the run would give and is refused where the run would be.
template <class Renamer> void ConversionRun::renameAll(const RunHooks& hooks, bool writesJournal)
{
    const bool keepsJournal = !journalFile_.empty() && folder_.opened;
    std::optional<JournalLock> lock;
    CutNames cutNames;
    if (keepsJournal) {
        lock.emplace(journalFile_);
        if (lock->heldElsewhere())
            refuse(QStringLiteral("another run is going."));
        here_ = journalFolderOf(folder_.path, folder_.opened.value());
        if (auto last = readJournalFile(journalFile_); last && last.value())
            lastJournal_ = std::move(*last.value());
        if (lastJournal_ && here_)
            cutNames = cutNamesFor(*lastJournal_, *here_);
    }
    std::vector<std::string> newNames;
    newNames.reserve(names_.size());
    for (const std::string& name : names_)
        newNames.push_back(nameAfterRun(name, lowerCase_, cutNames));

    Renamer renamer(folder_.opened);
    const std::string folderPrefix = folder_.path + "/";
    std::size_t entry = 0;
    hooks.starting(names_.size());
    try {
        for (std::size_t i = 0; i < names_.size() && !hooks.shouldStop(); ++i) {
            const std::string& name = names_[i];
            hooks.beforeFile(folderPrefix + name);
            if (name == newNames[i]) {
                hooks.afterFile(i + 1);
                continue;
            }
            if (writesJournal && keepsJournal && !journal_)
                writePlannedJournal(newNames, cutNames);
            const platform::RenameResult result = renamer.rename(name, newNames[i]);
            if (journal_)
                journal_->setOutcome(entry, result.succeeded() ? Journal::Outcome::Renamed
                                                               : Journal::Outcome::Kept);
            ++entry;
            if (!result.succeeded())
                failures_.add(name, newNames[i], result.error);
            else
                hooks.renamed(name, newNames[i]);
            hooks.afterFile(i + 1);
        }
    } catch (...) {
        writeOutcomes(entry);
        throw;
    }
    writeOutcomes(entry);
}

} // namespace conversion
