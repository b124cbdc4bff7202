/*
 * Reads the viewer's command line in one pass that only sets flags; the first unknown argument
 * ends it without a result. Options do not exclude one another here, so the caller decides which
 * one wins.
 */
#include "trace/viewer/ViewerOptions.h"

namespace trace {

const char* const kViewerUsage =
    "Usage: trace-viewer [--satellite] [--print]\n"
    "  or:  trace-viewer --help | --version\n"
    "Shows the trace lines that programs of this user send.\n"
    "\n"
    "  --satellite  be the satellite window (\"Trace Satellite Window\"): senders prefer it to\n"
    "               the main window unless their ByPass setting is on\n"
    "  --print      no window: print each record as one line on standard output, time,\n"
    "               application and text separated by tabs, control characters escaped\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Listens on $XDG_RUNTIME_DIR/trace-viewer/main.sock (satellite.sock with --satellite),\n"
    "or in /tmp/trace-viewer-$UID where XDG_RUNTIME_DIR is unset.\n";

// The macro has to expand to a string literal, since the three pieces are joined at compile time.
const char* const kViewerVersion = "trace-viewer " LETTRIX_VERSION "\n";

std::optional<ViewerOptions> parseViewerOptions(const std::vector<std::string>& arguments)
{
    // No arguments leave the defaults: the main window, shown on screen. Arguments are matched
    // whole, so "--print=1" is unknown, and repeating one changes nothing.
    ViewerOptions options;
    for (const auto& argument : arguments) {
        if (argument == "--satellite")
            options.satellite = true;
        else if (argument == "--print")
            options.print = true;
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--version")
            options.version = true;
        else
            return std::nullopt;
    }
    return options;
}

} // namespace trace
