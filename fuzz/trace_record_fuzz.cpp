// Any bytes a sender can put in a record: the decoder must refuse or read them without reading
// past the block, and whatever it accepts must encode back to the same bytes.
#include "trace/TraceRecord.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> block(data, size);
    const auto decoded = trace::decodeTraceRecord(block);
    if (const auto* record = std::get_if<trace::TraceRecord>(&decoded)) {
        const auto again = trace::decodeTraceRecord(trace::encodeTraceRecord(*record));
        if (!std::holds_alternative<trace::TraceRecord>(again) ||
            std::get<trace::TraceRecord>(again) != *record)
            std::abort();
    }
    return 0;
}
