#pragma once

#include "platform/system/FileIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

// Where a journal's folder is. On a volume that numbers its folders afresh at each mount (FUSE,
// the FAT family, a removable medium) the volume's UUID or serial number and the folder's path
// within it tell it again after an unmount and mount; elsewhere, and where the volume has no
// UUID, its device and inode numbers.
struct JournalFolder {
    std::string path; // as the tree reports it: no final "/", the root as ""
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string volume; // the UUID or serial number; empty where the folder is told by numbers
    std::string within; // the folder's path from the volume's root, "/" for the root itself

    bool operator==(const JournalFolder&) const = default;
};

// What a run changed, kept so that it can be taken back: the folder, the case, and for every
// listed file that needed a change its old name, byte for byte, the file's identity as the run
// found it and what became of its rename. The new name is the old one in the journal's case.
struct Journal {
    enum class Outcome : char {
        Planned = 'p', // written before the run's renames: whether it happened, only the file says
        Renamed = 'r',
        Kept = 'k', // the rename failed, or the run stopped before it
    };
    struct Entry {
        std::string oldName;
        std::string newName;
        Outcome outcome = Outcome::Planned;
        platform::FileIdentity identity;
        bool operator==(const Entry&) const = default;
    };
    // A name that only a journal knows: a file that an interrupted run or undo left under a
    // temporary name too short to carry its old name whole. It is carried from journal to
    // journal until a run or undo in its folder gives it back or no longer finds it.
    struct Pending {
        JournalFolder folder;
        std::string oldName;
        bool operator==(const Pending&) const = default;
    };

    JournalFolder folder;
    std::int64_t started = 0; // ns since the epoch, as the run wrote it before its first rename
    bool lowerCase = true;
    platform::IdentityKind identityKind = platform::IdentityKind::Inode;
    std::vector<Entry> entries;
    std::vector<Pending> pending;

    bool operator==(const Journal&) const = default;
};

// The journal as a file holds it: a few text lines, each name as its length in bytes and the
// bytes, and a check value over all that goes before it. A run's entries are encoded straight
// from its names as they come. What became of the renames follows once the run has ended, as a
// trailer with a check value of its own over the journal's and its own: where a kill cut it
// short, the journal stands with every rename planned.
class JournalText {
public:
    // The journal whole, but for its outcomes.
    explicit JournalText(const Journal& journal);
    // The journal's folder, start, case and kind of identity; then entryCount entries are to
    // come through addEntry, and the pending names through endEntries. namesBytes: about how
    // long the entries' names are together.
    JournalText(const Journal& header, std::size_t entryCount, std::size_t namesBytes);

    void addEntry(std::string_view oldName, const platform::FileIdentity& identity);
    // The pending names and the check value: the text is complete.
    void endEntries(const std::vector<Journal::Pending>& pending);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The trailer of the journal of that text with the outcomes of its entries, in their order.
std::string encodeOutcomes(std::string_view journalText,
                           const std::vector<Journal::Outcome>& outcomes);

// The journal with its trailer where any outcome is known.
std::string encodeJournal(const Journal& journal);

// What of a journal a decoding keeps: everything, or only what a run needs of the last journal
// (its folder, and of its entries only those whose names are too long for a temporary name to
// carry them whole, their outcomes left planned, and its pending names).
enum class JournalDetail { Whole, LongNamesOnly };

// Nothing where the text is not such a journal whole: cut short, bytes changed, or a name that is
// not a single path component. A trailer that does not check leaves every outcome planned.
std::optional<Journal> decodeJournal(std::string_view text,
                                     JournalDetail detail = JournalDetail::Whole);

// The shortest old name whose temporary name may be cut; shorter ones are carried whole.
constexpr std::size_t shortestCutOldName = 200;

} // namespace conversion
