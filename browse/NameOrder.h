#pragma once

#include <QCollator>
#include <QLocale>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

// The order names are shown in: case-insensitive in the given locale, and names that compare
// equal there (a.txt, A.TXT, or two names that do not decode) by their bytes, so the order is
// always the same.
class NameOrder {
public:
    explicit NameOrder(const QLocale& locale = QLocale());

    // Negative, zero or positive as a sorts before, with or after b, letter case ignored.
    int compare(std::string_view a, std::string_view b) const;
    // The full order, with the tie broken by bytes.
    bool less(std::string_view a, std::string_view b) const;
    void sort(std::vector<std::string>& names) const;
    // The same, with the number at each name's place moved along with it.
    void sort(std::vector<std::string>& names, std::vector<std::uint64_t>& beside) const;

private:
    // Where the locale orders printable ASCII letter by letter (no letter pairs that sort as
    // one, as "ch" does in Czech), a name of such letters is compared through a table of each
    // letter's place, giving the collator's own result without its cost per comparison.
    struct Ranks {
        std::array<std::uint8_t, 128> rank{};
        bool hold = false;
    };
    static Ranks ranksFor(const QCollator& collator);
    static Ranks rankLetters(const QCollator& collator);
    static int compareByRanks(const Ranks& ranks, std::string_view a, std::string_view b);

    bool isPlainAscii(std::string_view name) const;
    // The places of the names in the full order; nothing where they are in it already.
    std::vector<std::uint32_t> sortedPlaces(const std::vector<std::string>& names) const;

    QCollator collator_;
    Ranks ranks_;
};

// A name in the locale's decoding, as the order compares it; the user sees names through
// platform::shownName, never this.
QString decodedName(std::string_view name);

// True when two names differ at most in letter case (any script, where both decode).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace browse
