/*
 * Turns the arguments into a CommandLine and resolves the folder they name. parseCommandLine sorts
 * the arguments one at a time and returns at the first it cannot take. Only when all of them have
 * passed does whyRefused check them against each other, so the options may come in any order. The
 * folder stays as typed in the result; absoluteFolderPath makes it a full path later, and
 * whyNotShown then judges that path.
 */
#include "app/CommandLine.h"

#include "browse/FileListing.h"
#include "browse/FolderPaths.h"

#include <algorithm>

namespace app {

const char* const kUsageForms =
    "Usage: lettrix2000 [FOLDER]\n"
    "  or:  lettrix2000 --lowercase | --uppercase [--dry-run [--null]] [--notify] FOLDER\n"
    "  or:  lettrix2000 --undo [--dry-run [--null]] [--notify] [FOLDER]\n"
    "  or:  lettrix2000 --help | --version\n";

const char* const kHelpText =
    "Changes the letter case of the names of the files of a folder, in a window or without.\n"
    "\n"
    "  FOLDER       the folder to show at start instead of the working directory; with\n"
    "               --lowercase or --uppercase, the folder whose files are renamed\n"
    "  --lowercase  rename the folder's files to lowercase, without a window\n"
    "  --uppercase  rename the folder's files to uppercase, without a window\n"
    "  --undo       take the last run back; FOLDER says where its folder is now\n"
    "  --dry-run    rename nothing; print each change as OLD -> NEW and each file that\n"
    "               would keep its name, with the reason\n"
    "  --null       with --dry-run: fields end in NUL, names byte for byte\n"
    "  --notify     tell the outcome as a desktop notification\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 when every file is (or would be) as asked, 1 when some kept their names\n"
    "or the run was refused, 2 for a usage error, 130 or 143 when stopped by SIGINT or SIGTERM.\n";

const char* const kVersion = "lettrix2000 " LETTRIX_VERSION "\n";

namespace {

// Gives nothing for an argument that names no mode, which leaves it to the other option tests in
// parseCommandLine.
std::optional<Mode> modeOption(const std::string& argument)
{
    if (argument == "--lowercase")
        return Mode::Lowercase;
    if (argument == "--uppercase")
        return Mode::Uppercase;
    if (argument == "--undo")
        return Mode::Undo;
    return std::nullopt;
}

// What the options ask together: a run needs its folder, and the run's options need a run.
std::string whyRefused(const CommandLine& line)
{
    // The questions go first: "--help --dry-run" is accepted, although --dry-run without a mode
    // would be refused below.
    if (line.help || line.version)
        return {};
    // Undo is left out here because its folder is optional. runWithoutWindow relies on this check
    // when it reads the folder of a rename.
    if ((line.mode == Mode::Lowercase || line.mode == Mode::Uppercase) && !line.folder)
        return std::string(line.mode == Mode::Lowercase ? "--lowercase" : "--uppercase") +
               " needs a FOLDER";
    if (line.mode == Mode::Window && (line.dryRun || line.nullFields || line.notify))
        return "--dry-run, --null and --notify go with --lowercase, --uppercase or --undo";
    if (line.nullFields && !line.dryRun)
        return "--null goes with --dry-run";
    return {};
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" ends the options. A second one, as in "-- --", is taken as the
        // folder's name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            const std::optional<Mode> mode = modeOption(argument);
            // A lone "-" does not get here, as the size test sends it on to be a folder. Repeating
            // the same mode is harmless; only a different second mode is an error.
            if (argument == "--help" || argument == "-h")
                line.help = true;
            else if (argument == "--version")
                line.version = true;
            else if (mode && line.mode != Mode::Window && line.mode != *mode)
                line.error = "one of --lowercase, --uppercase and --undo only";
            else if (mode)
                line.mode = *mode;
            else if (argument == "--dry-run")
                line.dryRun = true;
            else if (argument == "--null")
                line.nullFields = true;
            else if (argument == "--notify")
                line.notify = true;
            else
                line.error = "unknown option " + argument;
        } else if (line.folder) {
            line.error = "one folder only";
        } else {
            line.folder = argument;
        }
        // Leaves with the first error, so a later argument cannot overwrite its text.
        if (!line.error.empty())
            return line;
    }
    line.error = whyRefused(line);
    return line;
}

// Works on the text of the path: "../bo/./x" read against "/home/ana" gives the steps home, ana,
// then drops ana, adds bo, skips "." and adds x, which makes "/home/bo/x". The last step of a
// symbolic link's path is dropped as written, without following the link.
std::optional<std::string> absoluteFolderPath(const std::optional<std::string>& workingFolder,
                                              const std::string& given)
{
    const bool absolute = !given.empty() && given[0] == '/';
    if (!absolute && !workingFolder)
        return std::nullopt;
    const std::string full = absolute ? given : *workingFolder + "/" + given;
    // These are views and not copies, so the string they point into, full, must live until the
    // path is joined below.
    std::vector<std::string_view> steps;
    for (std::string_view name : browse::pathComponents(full)) {
        if (name == "..") {
            // A ".." at the root stays at the root: "/../a" gives "/a".
            if (!steps.empty())
                steps.pop_back();
        } else if (name != ".") {
            steps.push_back(name);
        }
    }
    std::string path;
    for (std::string_view name : steps) {
        path += '/';
        path += name;
    }
    // No steps are left for "/" or "/a/..", and both mean the root.
    return path.empty() ? "/" : path;
}

std::string whyNotShown(const std::string& absolutePath)
{
    const auto names = browse::pathComponents(absolutePath);
    // One hidden name anywhere in the path is enough, the last one included:
    // "/home/ana/.config/app" is refused because of ".config".
    const bool hidden = std::any_of(names.begin(), names.end(), browse::isHiddenName);
    return hidden ? "the folder tree does not show hidden folders" : "";
}

} // namespace app
