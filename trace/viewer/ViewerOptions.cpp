/*
 * Turns the command line into ViewerOptions and holds the usage and version texts.
 * parseViewerOptions() goes through the words once and gives up at the first it cannot take, so a
 * caller gets either a full set of options or nothing. parseHistory() is separate because the
 * settings file's value goes through it too.
 */
#include "trace/viewer/ViewerOptions.h"

#include "settings/IniFile.h"

namespace trace {

const char* const kViewerUsage =
    "Usage: trace-viewer [--satellite] [--print] [--history-lines N]\n"
    "  or:  trace-viewer --help | --version\n"
    "Shows the trace lines that programs of this user send.\n"
    "\n"
    "  --satellite  be the satellite window (\"Trace Satellite Window\"): senders prefer it to\n"
    "               the main window unless their ByPass setting is on\n"
    "  --print      no window: print each record as one line on standard output, time,\n"
    "               application and text separated by tabs, control characters escaped;\n"
    "               lines that a slow reader leaves no room for are dropped and counted\n"
    "  --history-lines N  the window keeps the last N lines (default 1000000,\n"
    "                     or [Window] HistoryLines of the viewer's own settings,\n"
    "                     $XDG_CONFIG_HOME/trace-viewer/trace-viewer.ini)\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Listens on $XDG_RUNTIME_DIR/trace-viewer/main.sock (satellite.sock with --satellite),\n"
    "or in /tmp/trace-viewer-$UID where XDG_RUNTIME_DIR is unset.\n";

// LETTRIX_VERSION has to be a string literal, as the compiler joins it with its neighbours.
const char* const kViewerVersion = "trace-viewer " LETTRIX_VERSION "\n";

std::optional<std::size_t> parseHistory(std::string_view text)
{
    // Digits alone pass, so "+5", "-5" and " 5" end here; "0" passes this check and is refused by
    // the next.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto value = settings::parseDecimal(text);
    if (!value || *value < 1)
        return std::nullopt;
    return static_cast<std::size_t>(*value);
}

std::optional<ViewerOptions> parseViewerOptions(const std::vector<std::string>& arguments)
{
    ViewerOptions options;
    const std::string_view historyOption = "--history-lines";
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const std::string_view word = *argument;
        // The prefix match also catches words such as "--history-linesX"; these get no value below
        // and are refused.
        if (word.starts_with(historyOption)) {
            std::optional<std::string_view> value;
            if (word == historyOption && argument + 1 != arguments.end())
                value = *++argument;
            else if (word.size() > historyOption.size() && word[historyOption.size()] == '=')
                value = word.substr(historyOption.size() + 1);
            options.history = value ? parseHistory(*value) : std::nullopt;
            if (!options.history)
                return std::nullopt;
        } else if (word == "--satellite")
            options.satellite = true;
        else if (word == "--print")
            options.print = true;
        else if (word == "--help" || word == "-h")
            options.help = true;
        else if (word == "--version")
            options.version = true;
        else
            return std::nullopt;
    }
    // Where an option is repeated the later value stands, though a bad earlier one has already
    // ended the parse.
    return options;
}

} // namespace trace
