/*
 * Carries out a rename, an undo or a dry run of either from the command line. runWithoutWindow
 * checks the folder and builds the work object; drive then runs it with hooks that count, print
 * and move the bar. Refusals and errors go to err, and the result carries the same words back for
 * a notification.
 */
#include "app/TerminalRun.h"

#include "app/ClickText.h"
#include "app/RunReport.h"
#include "app/TerminalProgress.h"
#include "app/TracedRun.h"
#include "browse/FileListing.h"
#include "browse/FolderPaths.h"
#include "conversion/ConversionRun.h"
#include "conversion/UndoRun.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/Directory.h"
#include "platform/system/Exception.h"
#include "platform/system/OpenFolder.h"

#include <optional>
#include <type_traits>

namespace app {
namespace {

// For what is found wrong before any work starts: the reason is printed and also becomes the
// summary, with status 1 and no kept files.
TerminalResult refused(const TerminalStreams& streams, const std::string& why)
{
    std::fprintf(streams.err, "lettrix2000: %s\n", why.c_str());
    return {1, why, {}};
}

// One run or undo (or its preview) as a terminal follows it: the bar while it goes, a dry run's
// lines as each file comes, then the summary and the files that kept their names.
template <class Work>
TerminalResult drive(Work& work, const CommandLine& line, RunOutcome outcome,
                     const TerminalStreams& streams, const std::function<bool()>& stopAsked)
{
    const bool dry = line.dryRun;
    // A dry run's lines go to the same terminal as a bar would, and it renames nothing.
    TerminalProgress progress(streams.err, streams.errIsTerminal && !dry);
    const conversion::RunFailures& failures = work.failures();
    // Counts the failures already printed, so printKept can be called again and again and writes
    // only the new ones.
    std::size_t keptPrinted = 0;
    const auto printKept = [&] {
        for (; keptPrinted < failures.kept().size(); ++keptPrinted) {
            const auto& kept = failures.kept()[keptPrinted];
            const std::string text =
                previewLine(kept.name, kept.newName, kept.reason.toStdString(), line.nullFields);
            std::fwrite(text.data(), 1, text.size(), streams.out);
        }
    };
    // Stays false when the work fails before it reports its number of files; there are then no
    // counts to sum up.
    bool started = false;
    conversion::RunHooks hooks;
    hooks.starting = [&](std::size_t files) {
        started = true;
        outcome.files = files;
        progress.start(files);
    };
    // In a dry run this counts the changes that would be made, and summaryLine words the count
    // accordingly.
    hooks.renamed = [&](const std::string& oldName, const std::string& newName) {
        ++outcome.renamed;
        if (!dry)
            return;
        const std::string text = previewLine(oldName, newName, {}, line.nullFields);
        std::fwrite(text.data(), 1, text.size(), streams.out);
    };
    // Printing after each file puts the reasons among the change lines in the order of the files,
    // not in a block at the end.
    hooks.afterFile = [&](std::size_t done) {
        if (dry)
            printKept();
        progress.update(done);
    };
    hooks.shouldStop = stopAsked;

    std::optional<std::string> error;
    try {
        // A dry run renames nothing and goes without trace lines; a real run gets them around the
        // same hooks.
        if (dry)
            work.preview(hooks);
        else
            runWithTraceLines([&work](const conversion::RunHooks& traced) { work.run(traced); },
                              hooks);
    } catch (const platform::Exception& stopped) {
        error = stopped.message().toStdString();
    }
    // The bar must go before anything else is written, or the error or summary would land on its
    // line.
    progress.finish();
    // Picks up failures recorded after the last afterFile call, for instance when an error ended
    // the work.
    if (dry)
        printKept();

    TerminalResult result;
    // These lines are in readable form even with --null, since they are meant for people.
    for (const auto& kept : failures.kept())
        result.keptLines.push_back(
            previewLine(kept.name, kept.newName, kept.reason.toStdString(), false));
    // One kept file or an error is enough for 1. A stop does not change the status by itself.
    result.status = error || !failures.empty() ? 1 : 0;
    if (error)
        std::fprintf(streams.err, "lettrix2000: %s\n", error->c_str());
    // Without a start the error text, if there is one, takes the summary's place.
    if (!started) {
        result.summary = error.value_or("");
        return result;
    }
    outcome.kept = failures.kept().size();
    // An error ends it early too; its own line says why.
    outcome.stopped = stopAsked() || error.has_value();
    // An undo's folder is asked of the work itself, once it has gone through. For a rename the
    // caller has already filled it in, and the other type need not have a folder().
    if constexpr (std::is_same_v<Work, conversion::UndoRun>)
        outcome.folder = work.folder();
    result.summary = summaryLine(outcome);
    // A dry run's output is its lines; the summary is said beside them.
    std::FILE* summaryStream = dry ? streams.err : streams.out;
    std::fprintf(summaryStream, "%s\n", result.summary.c_str());
    if (!dry)
        for (const std::string& kept : result.keptLines)
            std::fputs(kept.c_str(), streams.out);
    return result;
}

} // namespace

// The mode must not be Window: whatever is not Undo is treated as a rename here, and as uppercase
// unless it is Lowercase.
TerminalResult runWithoutWindow(const CommandLine& line, const std::string& journalFile,
                                const TerminalStreams& streams,
                                const std::function<bool()>& stopAsked)
{
    RunOutcome outcome;
    outcome.mode = line.mode;
    outcome.dryRun = line.dryRun;
    std::optional<std::string> folder;
    if (line.folder) {
        const auto absolute = absoluteFolderPath(platform::currentFolder(), *line.folder);
        // A relative path is refused in the same way when the working directory is unknown. The
        // message shows the folder as it was typed.
        if (!absolute || platform::entryKind(*absolute) != platform::EntryKind::Directory)
            return refused(streams, "not a folder: " + shownText(*line.folder));
        // Where folderPathOf gives nothing, the empty path is used, which the texts show as "/".
        folder = browse::folderPathOf(*absolute).value_or("");
    }
    // The folder may be absent here, and the undo is then made without one.
    if (line.mode == Mode::Undo) {
        conversion::UndoRun undo(journalFile, folder);
        return drive(undo, line, outcome, streams, stopAsked);
    }
    // The folder is set by now, because parseCommandLine refuses a rename without one.
    const std::string enterable = browse::enterablePath(*folder);
    // The files the list would show, in its order.
    auto listed = browse::readListedFiles(enterable, browse::NameOrder());
    if (!listed)
        return refused(streams, unreadableFolderRunText(*folder, listed.error()).toStdString());
    outcome.folder = *folder;
    const conversion::RunFolder opened{*folder, platform::openFolder(enterable)};
    // The names and the inodes come from the same reading of the folder, so they describe the same
    // files.
    conversion::ConversionRun run(opened, listed->names, line.mode == Mode::Lowercase, journalFile,
                                  listed->inodes);
    return drive(run, line, outcome, streams, stopAsked);
}

} // namespace app
