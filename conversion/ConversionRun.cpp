#include "conversion/ConversionRun.h"

#include "conversion/FolderPlace.h"
#include "conversion/JournalFile.h"
#include "conversion/JournalLock.h"
#include "conversion/PendingNames.h"
#include "conversion/PlannedJournal.h"
#include "conversion/RunName.h"
#include "platform/system/Exception.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenamePreview.h"
#include "platform/system/ShownName.h"

namespace conversion {
namespace {

[[noreturn]] void refuse(const QString& why)
{
    throw platform::Exception(QStringLiteral("The run renamed nothing: ") + why);
}

} // namespace

ConversionRun::ConversionRun(const RunFolder& folder, const std::vector<std::string>& names,
                             bool lowerCase, std::string journalFile,
                             std::span<const std::uint64_t> listedInodes)
    : folder_(folder), names_(names), lowerCase_(lowerCase), journalFile_(std::move(journalFile)),
      listedInodes_(listedInodes)
{
}

// Every listed file that needs a change, with its identity as the run finds it, and the names
// that only the last journal knew of other folders. Where the listing's inode numbers are the
// files' own, they are the identities, without birth times: undo tells a file that got a freed
// number by its birth after the run's start.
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
    Journal header;
    header.folder = *here_;
    header.started = started_;
    header.lowerCase = lowerCase_;
    header.identityKind = platform::identityKindOf(folder);
    const bool fromListing = header.identityKind == platform::IdentityKind::Inode &&
                             listedInodes_.size() == names_.size() &&
                             platform::listingGivesFileInodes(folder);
    std::vector<const std::string*> changed;
    std::vector<platform::FileIdentity> identities;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == newNames[i])
            continue;
        changed.push_back(&names_[i]);
        if (fromListing)
            identities.push_back({.inode = listedInodes_[i]});
    }
    if (!fromListing)
        identities = platform::lookAtFiles(folder, changed);
    journal_.emplace(plannedJournal(header, changed, std::move(identities), cutNames,
                                    lastJournal_ ? pendingNamesToCarry(*lastJournal_, *here_)
                                                 : std::vector<Journal::Pending>{}));
    changedCount_ = changed.size();
    outcomes_.reserve(changedCount_);
    if (const auto written = writeJournalFile(journalFile_, *journal_); !written) {
        journal_.reset();
        refuseJournal(written.error());
    }
    // A file that the run renames must be born no later than its start, and one made from its
    // first rename on after it, even where its birth time is stamped a clock tick late.
    if (fromListing)
        platform::waitTillBornAfter(started_);
}

// Once more at the end: the renames it did not reach kept their names. Should this write fail,
// the journal of before stands, and an undo tells each file by its identity.
void ConversionRun::writeOutcomes()
{
    if (!journal_)
        return;
    outcomes_.resize(changedCount_, Journal::Outcome::Kept);
    appendOutcomes(journalFile_, *journal_, outcomes_);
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
        // After the listing: every listed file was born by now.
        started_ = platform::timeNow();
        here_ = journalFolderOf(folder_.path, folder_.opened.value());
        if (auto last = readJournalFile(journalFile_, JournalDetail::LongNamesOnly);
            last && last.value())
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
            outcomes_.push_back(result.succeeded() ? Journal::Outcome::Renamed
                                                   : Journal::Outcome::Kept);
            if (!result.succeeded())
                failures_.add(name, newNames[i], result.error);
            else
                hooks.renamed(name, newNames[i]);
            hooks.afterFile(i + 1);
        }
    } catch (...) {
        writeOutcomes();
        throw;
    }
    writeOutcomes();
}

} // namespace conversion
