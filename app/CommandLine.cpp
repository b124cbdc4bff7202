/*
 * Sorts the arguments into flags, one folder or an error, and resolves that folder to a full path
 * by its text alone. whyNotShown expects such a resolved path, since a leftover "." or ".." step
 * begins with a dot like a hidden name.
 */
#include "app/CommandLine.h"

#include "browse/FileListing.h"
#include "browse/FolderPaths.h"

#include <algorithm>

namespace app {

const char* const kUsageLine = "Usage: lettrix2000 [FOLDER]\n";

const char* const kUsage =
    "Usage: lettrix2000 [FOLDER]\n"
    "  or:  lettrix2000 --help | --version\n"
    "Changes the letter case of the names of the files of a folder, in a window.\n"
    "\n"
    "  FOLDER     the folder to show at start instead of the working directory\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

const char* const kVersion = "lettrix2000 " LETTRIX_VERSION "\n";

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped: "-- --help" selects a folder named "--help".
        if (!optionsEnded && argument == "--") {
            // The size test lets a lone "-" through as a folder name.
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--help" || argument == "-h")
                line.help = true;
            else if (argument == "--version")
                line.version = true;
            else
                line.error = "unknown option " + argument;
        } else if (line.folder) {
            line.error = "one folder only";
        } else {
            line.folder = argument;
        }
        // The first error ends the parsing, but flags set before it stay set, so callers must test
        // error first.
        if (!line.error.empty())
            break;
    }
    return line;
}

std::optional<std::string> absoluteFolderPath(const std::optional<std::string>& workingFolder,
                                              const std::string& given)
{
    // An empty argument counts as relative and so leads to the working directory itself.
    const bool absolute = !given.empty() && given[0] == '/';
    if (!absolute && !workingFolder)
        return std::nullopt;
    const std::string full = absolute ? given : *workingFolder + "/" + given;
    // The steps are views into full, which must stay alive and unchanged until path is built.
    std::vector<std::string_view> steps;
    for (std::string_view name : browse::pathComponents(full)) {
        if (name == "..") {
            // A ".." at the root stays there: "/a/../../b" becomes "/b".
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
    return path.empty() ? "/" : path;
}

std::string whyNotShown(const std::string& absolutePath)
{
    const auto names = browse::pathComponents(absolutePath);
    const bool hidden = std::any_of(names.begin(), names.end(), browse::isHiddenName);
    return hidden ? "the folder tree does not show hidden folders" : "";
}

} // namespace app
