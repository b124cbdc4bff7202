/*
 * Shifts only the ASCII letters of a name and copies every other byte as it is, so UTF-8 sequences
 * and the name's length survive.
 */
#include "CaseMapping.h"

namespace {

constexpr char caseDistance = 'a' - 'A';

std::string mapRange(std::string_view name, char first, char last, int shift)
{
    std::string mapped(name);
    for (char& c : mapped) {
        if (c >= first && c <= last)
            c = static_cast<char>(c + shift);
    }
    return mapped;
}

} // namespace

std::string lowerCaseName(std::string_view name)
{
    return mapRange(name, 'A', 'Z', caseDistance);
}

std::string upperCaseName(std::string_view name)
{
    return mapRange(name, 'a', 'z', -caseDistance);
}
