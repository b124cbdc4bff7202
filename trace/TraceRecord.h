#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trace {

// Layout of the block that carries one trace line to the viewer.
inline constexpr std::size_t kMessageTypeOffset = 0;
inline constexpr std::size_t kTickCountOffset = 4;
inline constexpr std::size_t kTextLengthOffset = 8;
inline constexpr std::size_t kExtraLengthOffset = 12;
inline constexpr std::size_t kAppNameOffset = 16;
inline constexpr std::size_t kAppNameSize = 128;
inline constexpr std::size_t kLabelTextOffset = 144;
inline constexpr std::size_t kLabelTextSize = 80;
inline constexpr std::size_t kMessageTextOffset = 224;
// Fixed part plus the terminator and the two reserved bytes behind the texts.
inline constexpr std::size_t kRecordOverhead = 227;

struct TraceRecord {
    std::int32_t messageType = 0;
    std::uint32_t tickCount = 0;
    std::string appName;
    std::string labelText;
    std::string messageText;
    std::string extraText;

    bool operator==(const TraceRecord&) const = default;
};

struct RecordError {
    std::string message;
};

// The text a line sends: one final CR LF is dropped, nothing else.
std::string_view sentText(std::string_view line);

// The application name a record carries for an executable: its file name without the folder,
// cut at its last full stop, and cut to 127 bytes so that the field keeps its terminator.
std::string appNameFromExecutable(std::string_view executablePath);

// The block for a record. AppName and LabelText longer than their fields allow are cut so that
// each keeps its terminator.
std::vector<std::uint8_t> encodeTraceRecord(const TraceRecord& record);

// The block for one line of this program: message type 0, no label, no extra text.
std::vector<std::uint8_t> encodeTraceLine(std::uint32_t tickCount, std::string_view appName,
                                          std::string_view line);

// Reads a block from outside; every length and terminator is checked before anything is read.
std::variant<TraceRecord, RecordError> decodeTraceRecord(std::span<const std::uint8_t> block);

} // namespace trace
