/*
 * Finds the viewer's settings file and reads from it how many rows the window keeps, falling back
 * to the model's default.
 */
#include "trace/viewer/ViewerSettings.h"

#include "platform/system/UserFolders.h"
#include "settings/IniFile.h"
#include "trace/viewer/TraceRecordModel.h"
#include "trace/viewer/ViewerOptions.h"

namespace trace {

std::string viewerSettingsPath()
{
    return platform::configHome() + "/trace-viewer/trace-viewer.ini";
}

HistorySetting readHistorySetting(const std::string& settingsPath)
{
    const std::string text =
        settings::readProfileString(settingsPath, "Window", "HistoryLines", "");
    if (text.empty())
        return {TraceRecordModel::kDefaultHistory, {}};
    // The command line's parser is used here as well, so both places accept the same numbers.
    if (const auto rows = parseHistory(text))
        return {*rows, {}};
    // The rows are usable even with a problem set: the caller can report it and carry on.
    return {TraceRecordModel::kDefaultHistory,
            "[Window] HistoryLines=" + text + " of " + settingsPath +
                " is not a number from 1 to 2147483647; keeping the last " +
                std::to_string(TraceRecordModel::kDefaultHistory) + " lines"};
}

} // namespace trace
