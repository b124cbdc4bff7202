/*
 * Words the outcome of a run for the terminal and for notifications. Counts go through
 * groupedCount and names through shownText, except in NUL-terminated fields, which carry the raw
 * bytes. summaryLine ends in a colon when files kept their names, so the caller is expected to
 * list them after it.
 */
#include "app/RunReport.h"

#include "platform/system/ShownName.h"

namespace app {

std::string groupedCount(std::size_t count)
{
    std::string digits = std::to_string(count);
    // Commas go in from the right, so the positions still to come do not shift: "1204567" gets one
    // at 4, then at 1, and becomes "1,204,567". The index is signed because it must fall to zero
    // or below to end the loop, at once for up to three digits.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string shownText(std::string_view name)
{
    return platform::shownName(name).toStdString();
}

namespace {

std::string files(std::size_t count, const char* one, const char* many)
{
    return groupedCount(count) + " " + (count == 1 ? one : many);
}

// Ends the sentence that summaryLine began: a full stop where nothing was kept, else the count
// with singular or plural words.
std::string keptPart(const RunOutcome& outcome)
{
    if (outcome.kept == 0)
        return ".";
    const bool one = outcome.kept == 1;
    return "; " + groupedCount(outcome.kept) + " " +
           (outcome.dryRun ? (one ? "would keep its name:" : "would keep their names:")
                           : (one ? "kept its name:" : "kept their names:"));
}

} // namespace

std::string summaryLine(const RunOutcome& outcome)
{
    const std::string folder = shownText(outcome.folder.empty() ? "/" : outcome.folder);
    std::string line = outcome.stopped ? "Stopped. " : "";
    if (outcome.mode == Mode::Undo) {
        line += outcome.dryRun ? "Would take back " : "Took back ";
        // A rename that failed in the run is none to take back: the whole is what was taken back
        // and what kept its name, but where a stop leaves some unreached.
        const std::size_t renames =
            outcome.stopped ? outcome.files : outcome.renamed + outcome.kept;
        line += groupedCount(outcome.renamed) + " of " + files(renames, "rename", "renames") +
                " in " + folder;
    } else {
        line += outcome.dryRun ? "Would rename " : "Renamed ";
        line += groupedCount(outcome.renamed) + " of " + files(outcome.files, "file", "files") +
                " in " + folder + " to " +
                (outcome.mode == Mode::Lowercase ? "lowercase" : "uppercase");
    }
    return line + keptPart(outcome);
}

std::string previewLine(std::string_view oldName, std::string_view newName, std::string_view reason,
                        bool nullFields)
{
    if (nullFields) {
        std::string fields;
        // Three fields are written for each file, an empty reason included, so a reader can split
        // the output by counting NULs.
        for (std::string_view field : {oldName, newName, reason}) {
            fields += field;
            fields += '\0';
        }
        return fields;
    }
    // An empty reason is what marks a change; a file that keeps its name must come with a reason.
    if (reason.empty())
        return shownText(oldName) + " -> " + shownText(newName) + "\n";
    return shownText(oldName) + ": " + std::string(reason) + "\n";
}

// Each line must already end in a newline, as previewLine gives it without NUL fields. Seven lines
// give the first five and then "and 2 more".
std::string keptNotice(const std::vector<std::string>& keptLines)
{
    constexpr std::size_t shownByName = 5;
    std::string text;
    for (std::size_t i = 0; i < keptLines.size() && i < shownByName; ++i)
        text += keptLines[i];
    if (keptLines.size() > shownByName)
        text += "and " + groupedCount(keptLines.size() - shownByName) + " more\n";
    return text;
}

} // namespace app
