#include "RecordText.h"

#include <cstdio>

QDateTime sendTime(std::uint32_t tickCount, std::uint32_t tickNow, const QDateTime& now)
{
    // Unsigned difference: right across the counter's wrap.
    const std::uint32_t age = tickNow - tickCount;
    return now.addMSecs(-static_cast<qint64>(age));
}

std::string escapedText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else
            escaped += c;
    }
    return escaped;
}

std::string printLine(const trace::TraceRecord& record, const QDateTime& sent)
{
    return sent.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString() + '\t' +
           escapedText(record.appName) + '\t' + escapedText(record.messageText);
}
