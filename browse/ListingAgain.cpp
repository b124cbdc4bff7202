#include "browse/ListingAgain.h"

#include "browse/FileListing.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Directory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace browse {

namespace {

std::uint64_t hashIgnoringAsciiCase(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(platform::asciiLower(c));
        hash *= 1099511628211ULL;
    }
    return hash;
}

// For each name read, the place of the listing of before that holds it at most in other letter
// case and is not taken yet. A folder read after a run gives its names in the list's order or
// in its reverse, so the places beside the last one found are looked at first; a table of the
// places by their names is made only where they do not fit.
class PlaceFinder {
public:
    explicit PlaceFinder(const std::vector<std::string>& names)
        : names_(names), taken_(names.size(), false)
    {
    }

    std::optional<std::size_t> take(std::string_view name)
    {
        std::optional<std::size_t> place = besideLast(name);
        if (!place)
            place = fromTable(name);
        if (place) {
            taken_[*place] = true;
            ++takenCount_;
            last_ = *place;
        }
        return place;
    }

    bool tookAll() const { return takenCount_ == names_.size(); }
    bool isTaken(std::size_t place) const { return taken_[place]; }

private:
    bool fits(std::size_t place, std::string_view name) const
    {
        return place < names_.size() && !taken_[place] &&
               platform::equalsIgnoringAsciiCase(names_[place], name);
    }

    // Without a place found yet, the first and the last place; otherwise the two beside it.
    std::optional<std::size_t> besideLast(std::string_view name) const
    {
        const std::size_t next = last_ ? *last_ + 1 : 0;
        if (fits(next, name))
            return next;
        // Past the first place this wraps round to a place that does not exist.
        const std::size_t previous = last_ ? *last_ - 1 : names_.size() - 1;
        if (fits(previous, name))
            return previous;
        return std::nullopt;
    }

    std::optional<std::size_t> fromTable(std::string_view name)
    {
        if (slots_.empty())
            fillTable();
        for (std::size_t slot = hashIgnoringAsciiCase(name) & mask_; slots_[slot] != 0;
             slot = (slot + 1) & mask_) {
            const std::size_t place = slots_[slot] - 1;
            if (fits(place, name))
                return place;
        }
        return std::nullopt;
    }

    // Open addressing, at most half full; a slot holds a place plus one, 0 where it is free.
    void fillTable()
    {
        slots_.assign(std::bit_ceil(2 * names_.size() + 1), 0);
        mask_ = slots_.size() - 1;
        for (std::size_t place = 0; place < names_.size(); ++place) {
            std::size_t slot = hashIgnoringAsciiCase(names_[place]) & mask_;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask_;
            slots_[slot] = static_cast<std::uint32_t>(place + 1);
        }
    }

    const std::vector<std::string>& names_;
    std::vector<bool> taken_;
    std::size_t takenCount_ = 0;
    std::optional<std::size_t> last_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

// Names that compare alike go by their bytes. Such a tie holds a few names, which are put in
// order one by one.
void sortTie(ListedFiles& listed, std::size_t first, std::size_t end)
{
    std::vector<std::string>& names = listed.names;
    for (std::size_t next = first + 1; next < end; ++next)
        for (std::size_t at = next; at > first && names[at] < names[at - 1]; --at) {
            std::swap(names[at], names[at - 1]);
            std::swap(listed.inodes[at], listed.inodes[at - 1]);
        }
}

// The names stand in their places of before, each at most in other letter case. Their order
// still holds where the locale ignores case, but for names that compare alike; where the
// locale's order sees case after all, they are sorted anew.
void restoreOrder(const NameOrder& order, ListedFiles& listed)
{
    const std::vector<std::string>& names = listed.names;
    for (std::size_t i = 1; i < names.size(); ++i) {
        const int compared = order.compare(names[i - 1], names[i]);
        if (compared > 0) {
            order.sort(listed.names, listed.inodes);
            return;
        }
        if (compared == 0) {
            std::size_t end = i + 1;
            while (end < names.size() && order.compare(names[end - 1], names[end]) == 0)
                ++end;
            sortTie(listed, i - 1, end);
            i = end - 1;
        }
    }
}

} // namespace

platform::SysResult<void> readListedFilesAgain(const std::string& folder, const NameOrder& order,
                                               ListedFiles& listed)
{
    PlaceFinder places(listed.names);
    // The files read that the listing of before does not hold, and once there is one, every
    // file read after it: the files are then sorted anew anyway.
    ListedFiles others;
    const platform::SysResult<void> read = platform::forEachEntry(
        folder, [&](std::string_view name, platform::EntryKind kind, std::uint64_t inode) {
            if (!isListedFile(name, kind))
                return true;
            const std::optional<std::size_t> place =
                others.names.empty() ? places.take(name) : std::nullopt;
            if (place) {
                std::copy(name.begin(), name.end(), listed.names[*place].begin());
                listed.inodes[*place] = inode;
            } else {
                others.names.emplace_back(name);
                others.inodes.push_back(inode);
            }
            return true;
        });
    if (!read)
        return read;
    if (others.names.empty() && places.tookAll()) {
        restoreOrder(order, listed);
        return {};
    }
    std::size_t kept = 0;
    for (std::size_t place = 0; place < listed.names.size(); ++place)
        if (places.isTaken(place) && kept++ != place) {
            listed.names[kept - 1] = std::move(listed.names[place]);
            listed.inodes[kept - 1] = listed.inodes[place];
        }
    listed.names.resize(kept);
    listed.inodes.resize(kept);
    listed.names.insert(listed.names.end(), std::make_move_iterator(others.names.begin()),
                        std::make_move_iterator(others.names.end()));
    listed.inodes.insert(listed.inodes.end(), others.inodes.begin(), others.inodes.end());
    order.sort(listed.names, listed.inodes);
    return {};
}

std::optional<std::size_t> placeOf(const std::vector<std::string>& names, const std::string& name,
                                   std::size_t before)
{
    if (before < names.size() && names[before] == name)
        return before;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
}

} // namespace browse
