// The journal file is read back from a folder the user owns, where anything may have written it:
// any bytes through its reader. Reading must never go past the text, and a journal read back
// holds only names of one path component and encodes to what reads the same again.
#include "conversion/Journal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isOneComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto detail :
         {conversion::JournalDetail::Whole, conversion::JournalDetail::LongNamesOnly}) {
        const auto journal = conversion::decodeJournal(text, detail);
        if (!journal)
            continue;
        for (const auto& entry : journal->entries)
            require(isOneComponent(entry.oldName) && isOneComponent(entry.newName));
        for (const auto& pending : journal->pending)
            require(isOneComponent(pending.oldName));
        if (detail == conversion::JournalDetail::Whole)
            require(conversion::decodeJournal(conversion::encodeJournal(*journal)) == journal);
    }
    return 0;
}
