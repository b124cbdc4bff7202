/*
 * Judges a finished round from the names at the start, the meddler's log and the files on disk,
 * which are told apart by the number in their content. Judge first replays the log over the
 * initial names, giving each file its last name, and counts which names compete for one new name.
 * Then judge() collects the files it finds, reports lost or doubled ones, and checks names one by
 * one and in groups of case variants. Faults are gathered, not thrown, so one round can show
 * several.
 */
#include "tests/stress/RoundCheck.h"

#include "conversion/CaseMapping.h"
#include "conversion/RunName.h"
#include "tests/support/Folder.h"

#include <climits>
#include <sstream>

namespace stress {

namespace {

// What is known of one file before the disk is looked at. For an added file initialName is the
// name it was added under; for a removed one lastName is the name it had when it went.
struct History {
    std::string initialName;
    std::string lastName;
    bool meddled = false; // added, renamed or removed by the meddler
};

std::string describe(std::uint32_t id, const std::string& name)
{
    return "file " + std::to_string(id) + " at " + hexName(name);
}

class Judge {
public:
    Judge(const Round& round, const std::string& meddlerLog) : round_(round)
    {
        for (const auto& [id, name] : round.initialNames) {
            files_[id] = {name, name, false};
            everNamed_.insert(name);
        }
        readLog(meddlerLog);
        // Needs the names from the log as well, so it comes after readLog.
        countNames();
    }

    RoundOutcome judge()
    {
        std::map<std::uint32_t, std::string> finalNames;
        for (const std::string& name : fileNamesIn(round_.folder)) {
            const auto id = idOfFile(round_.folder + "/" + name);
            if (!id) {
                // A file cut short or overwritten ends here too, as its content no longer matches
                // any number; its own number is then reported as lost below.
                fault("a file of unknown content at " + hexName(name));
            } else if (!finalNames.emplace(*id, name).second || !seen_.insert(*id).second) {
                fault(describe(*id, name) + " twice");
            }
        }
        for (const std::string& name : testsupport::namesIn(round_.trash))
            see(idOfFile(round_.trash + "/" + name), "trash/" + name);
        // Entered only after the folder and the trash, so a number from elsewhere is not reported
        // as doubled.
        for (const std::uint32_t id : round_.elsewhere)
            seen_.insert(id); // their content is checked by whoever put them there
        // seen_ has to be complete by now: folder, trash and elsewhere.
        for (const auto& [id, history] : files_) {
            if (!seen_.count(id))
                fault("file " + std::to_string(id) + " (" + hexName(history.lastName) + ") lost");
        }
        for (const auto& [id, name] : finalNames)
            judgeName(id, name);
        judgeGroups(finalNames);
        outcome_.files = finalNames.size();
        return outcome_;
    }

private:
    void fault(const std::string& text)
    {
        // Keeps the first twenty, so the size of the list is no count of all faults.
        if (outcome_.faults.size() < 20)
            outcome_.faults.push_back(text);
    }

    void see(std::optional<std::uint32_t> id, const std::string& where)
    {
        if (!id)
            fault("unknown content at " + where);
        else if (!seen_.insert(*id).second)
            fault("file " + std::to_string(*id) + " twice, once at " + where);
    }

    void readLog(const std::string& meddlerLog)
    {
        std::istringstream lines(testsupport::readFile(meddlerLog));
        std::string kind;
        std::uint32_t id;
        std::string first;
        std::string second;
        // Names are in hex and so hold no blanks, which lets >> split the line. "R 5 612e747874
        // 412e545854" takes file 5 from a.txt to A.TXT; the old name is read but not used.
        while (lines >> kind >> id >> first) {
            // Creates the entry for a file the meddler added.
            History& history = files_[id];
            history.meddled = true;
            if (kind == "A") {
                history.initialName = history.lastName = nameFromHex(first);
                ++outcome_.added;
            } else if (kind == "R" && lines >> second) {
                history.lastName = nameFromHex(second);
                ++outcome_.renamed;
            } else if (kind == "D") {
                ++outcome_.removed;
            }
            everNamed_.insert(history.lastName);
        }
    }

    std::string newName(const std::string& name) const
    {
        return conversion::nameAfterRun(name, round_.lowerCase);
    }

    // The names that can stand for one another: equal where the volume ignores case.
    std::string sameNameKey(const std::string& name) const
    {
        return round_.ignoresCase ? conversion::lowerCaseName(name) : name;
    }

    // True for "lettrix-0a1b2c3d-a.TXT" and "a.TXT". A name without a prefix comes back unchanged
    // and carries nothing. The file's own name is unwrapped as well, since it may itself begin
    // with such a prefix.
    bool carries(const std::string& temporaryName, const std::string& name) const
    {
        const std::string carried = withoutTemporaryPrefixes(temporaryName);
        if (carried == temporaryName || carried.empty())
            return false;
        // A name too long for the prefix is cut.
        const std::string whole = withoutTemporaryPrefixes(name);
        return carried == whole ||
               (temporaryName.size() > NAME_MAX - 4 && whole.starts_with(carried));
    }

    void judgeName(std::uint32_t id, const std::string& name)
    {
        const History& history = files_[id];
        const std::string& last = history.lastName;
        const std::string converted = newName(last);
        // Also counts files that bore the converted name from the start.
        if (name == converted)
            ++outcome_.converted;
        if (name != last && name != converted) {
            if (carries(name, last))
                ++outcome_.leftUnderTemporaryName;
            else
                fault(describe(id, name) + ": neither its name " + hexName(last) + ", nor " +
                      hexName(converted) + ", nor a temporary name for it");
        }
        if ((round_.readOnly || round_.immutable.count(id)) && name != last)
            fault(describe(id, name) + " renamed where renames were refused");
        // A new name is demanded only where nothing could have stood in its way: the meddler left
        // the file alone, renames were allowed and no other name competes. Otherwise keeping the
        // old name is accepted.
        if (!history.meddled && !round_.readOnly && !round_.immutable.count(id) &&
            onlyOneWith(converted) && name != converted)
            fault(describe(id, name) + " not renamed to " + hexName(converted));
    }

    // No other name, in the folder at the start or from the meddler, goes to this new name.
    bool onlyOneWith(const std::string& converted) const
    {
        const auto found = namesFor_.find(sameNameKey(converted));
        return found != namesFor_.end() && found->second == 1;
    }

    // How many names go to, or stand for, each new name.
    void countNames()
    {
        for (const std::string& name : everNamed_) {
            const std::string converted = newName(name);
            // If a run turns A.TXT into a.txt, both names count for a.txt when both existed, so
            // neither file is required to get it. A name whose own key differs also counts under
            // that key, because a file bearing it may block another.
            ++namesFor_[sameNameKey(converted)];
            if (sameNameKey(name) != sameNameKey(converted))
                ++namesFor_[sameNameKey(name)];
            ++goingTo_[converted];
        }
    }

    // Case variants that all want one new name, untouched by the meddler and none immutable:
    // the first takes it unless a file already bore it, the others keep their names.
    void judgeGroups(const std::map<std::uint32_t, std::string>& finalNames)
    {
        // Where case is ignored, variants cannot exist side by side, so there are no groups.
        if (round_.readOnly || round_.ignoresCase)
            return;
        std::map<std::string, std::vector<std::uint32_t>> groups;
        for (const auto& [id, history] : files_)
            groups[newName(history.initialName)].push_back(id);
        for (const auto& [target, members] : groups) {
            // A single file is left to judgeName.
            if (members.size() < 2 || !untouched(members, target))
                continue;
            bool targetTaken = false;
            int atTarget = 0;
            for (const std::uint32_t id : members) {
                const auto found = finalNames.find(id);
                if (found == finalNames.end())
                    continue; // reported as lost
                const std::string& name = found->second;
                // Serves the message only; exactly one file has to be at the target either way.
                targetTaken |= files_.at(id).initialName == target;
                atTarget += name == target;
                // Stricter than judgeName, which accepts a leftover temporary name; in an
                // untouched group that is a fault.
                if (name != target && name != files_.at(id).initialName)
                    fault(describe(id, name) + " moved though its group was not renamed");
            }
            if (atTarget != 1)
                fault(std::to_string(atTarget) + " files of a group at " + hexName(target) +
                      (targetTaken ? " (already there)" : ""));
        }
    }

    bool untouched(const std::vector<std::uint32_t>& members, const std::string& target) const
    {
        for (const std::uint32_t id : members) {
            if (files_.at(id).meddled || round_.immutable.count(id))
                return false;
        }
        // Groups go by initial names, so a file the meddler renamed to a further variant is no
        // member, yet its name counts in goingTo_. With three members and one such name, 4 differs
        // from 3 and the group is not judged.
        return goingTo_.at(target) == members.size();
    }

    // Only referred to, so the round has to outlive the Judge.
    const Round& round_;
    std::map<std::uint32_t, History> files_;
    // Each distinct name from the start or the log; a set, so a name borne twice counts once.
    std::set<std::string> everNamed_;
    std::set<std::uint32_t> seen_;
    // By sameNameKey, and including names that merely occupy a key; goingTo_ counts exact new
    // names only.
    std::map<std::string, int> namesFor_;
    std::map<std::string, std::size_t> goingTo_;
    RoundOutcome outcome_;
};

} // namespace

RoundOutcome checkRound(const Round& round, const std::string& meddlerLog)
{
    return Judge(round, meddlerLog).judge();
}

} // namespace stress
