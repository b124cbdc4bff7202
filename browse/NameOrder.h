#pragma once

#include <QCollator>
#include <QLocale>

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

    bool less(std::string_view a, std::string_view b) const;
    void sort(std::vector<std::string>& names) const;

private:
    QCollatorSortKey sortKey(std::string_view name) const;

    QCollator collator_;
    bool foldBeforeKeys_;
};

// Names as the file system shows them, for the user: the locale's decoding.
QString displayName(std::string_view name);

// True when two names differ at most in letter case (any script, where both decode).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace browse
