/*
 * Divides the names that only the last journal knows by folder: cutNamesFor collects those of the
 * folder at hand, pendingNamesToCarry those of other folders. The latter groups its candidates by
 * folder, then looks into each folder and keeps the names whose temporary name is still there.
 */
#include "conversion/PendingNames.h"

#include "conversion/CaseMapping.h"
#include "conversion/FolderPlace.h"
#include "platform/system/Directory.h"
#include "platform/system/Rename.h"

#include <cerrno>
#include <unordered_set>

namespace conversion {
namespace {

bool carriesCutName(const std::string& oldName)
{
    // The length is the cheap test and comes first: a name of 199 bytes is out at once, one of 200
    // goes on to the test of its temporary name.
    return oldName.size() >= shortestCutOldName &&
           platform::mayCarryCutName(platform::temporaryNameOf(oldName));
}

// Keeps the candidates of one folder whose temporary name is still there, ASCII case ignored.
void keepThoseStillThere(const JournalFolder& folder, std::vector<std::string> oldNames,
                         std::vector<Journal::Pending>& carried)
{
    std::string path;
    const auto opened = openRecordedFolder(folder, path);
    // A folder that does not open counts as one that cannot be listed; the ENOENT itself is never
    // read.
    const auto listed = opened ? platform::entryNames(opened.value())
                               : platform::SysResult<std::vector<std::string>>::failure(ENOENT);
    std::unordered_set<std::string> there;
    if (listed) {
        for (const std::string& name : listed.value())
            if (platform::mayCarryCutName(name))
                there.insert(lowerCaseName(name));
    }
    for (std::string& oldName : oldNames) {
        // Without a listing every name stays, because a volume may only be unmounted for now and
        // dropping the name would lose the last record of it.
        if (!listed || there.contains(lowerCaseName(platform::temporaryNameOf(oldName))))
            carried.push_back({folder, std::move(oldName)});
    }
}

} // namespace

std::vector<Journal::Pending> pendingNamesToCarry(const Journal& last, const JournalFolder& here)
{
    std::vector<std::pair<JournalFolder, std::vector<std::string>>> byFolder;
    const auto candidate = [&](const JournalFolder& folder, const std::string& oldName) {
        if (sameFolder(folder, here) || !carriesCutName(oldName))
            return;
        // Grouping lets each folder be opened and listed once: three names from two folders take
        // two listings.
        for (auto& [known, names] : byFolder) {
            if (known == folder) {
                names.push_back(oldName);
                return;
            }
        }
        byFolder.push_back({folder, {oldName}});
    };
    for (const Journal::Entry& entry : last.entries)
        candidate(last.folder, entry.oldName);
    for (const Journal::Pending& pending : last.pending)
        candidate(pending.folder, pending.oldName);
    std::vector<Journal::Pending> carried;
    for (auto& [folder, names] : byFolder)
        keepThoseStillThere(folder, std::move(names), carried);
    return carried;
}

CutNames cutNamesFor(const Journal& last, const JournalFolder& here)
{
    CutNames cutNames;
    if (sameFolder(last.folder, here))
        cutNames = CutNames(last);
    // Each pending name has a folder of its own, so these are searched even where the last
    // journal's folder is another.
    for (const Journal::Pending& pending : last.pending)
        if (sameFolder(pending.folder, here))
            cutNames.add(pending.oldName);
    return cutNames;
}

} // namespace conversion
