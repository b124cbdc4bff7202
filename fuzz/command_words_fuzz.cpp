// Any command line from the viewer's settings: splitting must end, and words that hold no
// blank or quote must come back unchanged when joined with blanks.
#include "trace/CommandWords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto words = trace::splitCommandWords(line);
    if (!words)
        return 0;
    for (const auto& word : *words)
        if (word.size() > line.size())
            std::abort();
    if (line.find_first_of("'\"\\") == std::string_view::npos) {
        std::string joined;
        for (const auto& word : *words)
            joined += (joined.empty() ? "" : " ") + word;
        const auto again = trace::splitCommandWords(joined);
        if (!again || *again != *words)
            std::abort();
    }
    return 0;
}
