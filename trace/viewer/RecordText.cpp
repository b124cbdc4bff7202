#include "trace/viewer/RecordText.h"

#include "platform/system/ShownName.h"
#include "trace/viewer/ViewerClock.h"

namespace trace {

std::string printLine(const TraceRecord& record, std::int64_t sentAt)
{
    return timeOfDayText(sentAt) + '\t' + platform::shownName(record.appName).toStdString() + '\t' +
           platform::shownName(record.messageText).toStdString();
}

} // namespace trace
