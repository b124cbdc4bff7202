#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the program does: shows its window, or renames in a folder (or takes the last run back)
// without one.
enum class Mode { Window, Lowercase, Uppercase, Undo };

// What the command line asks of the program: at most one folder to show at start or to run in,
// or one of the usual questions.
struct CommandLine {
    bool help = false;
    bool version = false;
    Mode mode = Mode::Window;
    bool dryRun = false;
    bool nullFields = false;           // --null: a dry run's fields end in NUL, names byte for byte
    bool notify = false;               // the outcome as a desktop notification
    std::optional<std::string> folder; // as given
    std::string error;                 // why the line is refused; empty where it is not
};

// Options begin with "-" until a "--"; everything else is the folder.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The full path of a folder given on the command line, read against the working directory:
// "." steps are dropped and ".." steps go up, as the path reads. Nothing for a relative path
// where the working directory is not known.
std::optional<std::string> absoluteFolderPath(const std::optional<std::string>& workingFolder,
                                              const std::string& given);

// Why the tree cannot show a folder whose full path this is: a folder below a hidden one (a
// name that begins with ".") is not shown. Empty where it can.
std::string whyNotShown(const std::string& absolutePath);

extern const char* const kUsageForms; // the command lines it takes, also for a refused one
extern const char* const kHelpText;   // the rest of the --help text, after the forms
extern const char* const kVersion;    // the program's name and version, one line

} // namespace app
