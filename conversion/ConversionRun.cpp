#include "conversion/ConversionRun.h"

#include "conversion/JournalFile.h"
#include "conversion/RunName.h"
#include "platform/system/Exception.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/Rename.h"
#include "platform/system/RenamePreview.h"
#include "platform/system/ShownName.h"

#include <algorithm>

namespace conversion {

ConversionRun::ConversionRun(const RunFolder& folder, const std::vector<std::string>& names,
                             bool lowerCase, std::string journalFile)
    : folder_(folder), names_(names), lowerCase_(lowerCase), journalFile_(std::move(journalFile))
{
}

// The last journal is read only where a listed name needs it, and only where it is this
// folder's: a journal of another folder or a damaged one knows no names here.
CutNames ConversionRun::cutNamesOfLastJournal() const
{
    if (journalFile_.empty() || !folder_.opened ||
        std::none_of(names_.begin(), names_.end(),
                     [](const std::string& name) { return platform::mayCarryCutName(name); }))
        return {};
    const auto last = readJournalFile(journalFile_);
    const auto identity = platform::folderIdentity(folder_.opened.value());
    if (!last || !last.value() || !identity ||
        platform::FolderId{last.value()->device, last.value()->inode} != identity.value())
        return {};
    return CutNames(*last.value());
}

void ConversionRun::writeJournal(const std::vector<std::string>& newNames,
                                 const CutNames& cutNames) const
{
    const auto refuse = [&](int error) {
        throw platform::Exception(
            QStringLiteral("The run renamed nothing: its undo journal could not be written to ") +
            platform::shownName(journalFile_) + QStringLiteral(": ") +
            renameFailureReason(error, {}));
    };
    const auto identity = platform::folderIdentity(folder_.opened.value());
    if (!identity)
        refuse(identity.error());
    Journal journal;
    journal.folder = folder_.path;
    journal.device = identity->device;
    journal.inode = identity->inode;
    journal.lowerCase = lowerCase_;
    // A file under a temporary name is held by the name it had before it was set aside, even
    // where that is its new name: should this run be killed too, the next one knows it still.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] != newNames[i])
            journal.entries.push_back({nameBeforeSetAside(names_[i], cutNames), newNames[i]});
    }
    if (const auto written = writeJournalFile(journalFile_, journal); !written)
        refuse(written.error());
}

void ConversionRun::run(const RunHooks& hooks)
{
    platform::FolderRenamer renamer(folder_.opened);
    renameAll(renamer, hooks, true);
}

void ConversionRun::preview(const RunHooks& hooks)
{
    platform::RenamePreview renamer(folder_.opened);
    renameAll(renamer, hooks, false);
}

template <class Renamer>
void ConversionRun::renameAll(Renamer& renamer, const RunHooks& hooks, bool keepJournal)
{
    const CutNames cutNames = cutNamesOfLastJournal();
    std::vector<std::string> newNames;
    newNames.reserve(names_.size());
    for (const std::string& name : names_)
        newNames.push_back(nameAfterRun(name, lowerCase_, cutNames));
    // Written at the first rename, so that a run that renames nothing leaves the last one.
    bool journalWritten = !keepJournal || journalFile_.empty() || !folder_.opened;

    const std::string folderPrefix = folder_.path + "/";
    hooks.starting(names_.size());
    for (std::size_t i = 0; i < names_.size() && !hooks.shouldStop(); ++i) {
        const std::string& name = names_[i];
        hooks.beforeFile(folderPrefix + name);
        if (!journalWritten && newNames[i] != name) {
            writeJournal(newNames, cutNames);
            journalWritten = true;
        }
        const platform::RenameResult result = renamer.rename(name, newNames[i]);
        if (!result.succeeded())
            failures_.add(name, newNames[i], result.error);
        else if (newNames[i] != name)
            hooks.renamed(name, newNames[i]);
        hooks.afterFile(i + 1);
    }
}

} // namespace conversion
