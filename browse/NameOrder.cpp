#include "NameOrder.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace browse {

namespace {

QByteArray rawBytes(std::string_view name)
{
    return QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()));
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

QString displayName(std::string_view name)
{
    return QFile::decodeName(rawBytes(name));
}

NameOrder::NameOrder(const QLocale& locale)
    : collator_(locale), foldBeforeKeys_(locale.language() == QLocale::C)
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

// Qt's sort keys in the C locale keep letter case whatever the collator is told, so the
// names are folded first there.
QCollatorSortKey NameOrder::sortKey(std::string_view name) const
{
    const QString text = displayName(name);
    return collator_.sortKey(foldBeforeKeys_ ? text.toCaseFolded() : text);
}

bool NameOrder::less(std::string_view a, std::string_view b) const
{
    const int order = collator_.compare(displayName(a), displayName(b));
    return order != 0 ? order < 0 : a < b;
}

void NameOrder::sort(std::vector<std::string>& names) const
{
    if (names.size() < 2)
        return;
    // One key per name, then cheap key comparisons, instead of collating at every comparison.
    std::vector<std::pair<QCollatorSortKey, std::uint32_t>> keyed;
    keyed.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keyed.emplace_back(sortKey(names[i]), static_cast<std::uint32_t>(i));
    std::sort(keyed.begin(), keyed.end(), [&names](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : names[a.second] < names[b.second];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto& entry : keyed)
        sorted.push_back(std::move(names[entry.second]));
    names = std::move(sorted);
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    // Names that do not decode would all look alike after decoding; only bytes tell them apart.
    const QString left = displayName(a);
    const QString right = displayName(b);
    if (QFile::encodeName(left) != rawBytes(a) || QFile::encodeName(right) != rawBytes(b))
        return false;
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

} // namespace browse
