#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace conversion {

// Why a listed file kept its name, in plain words: the errno of its rename and the name it was
// to get, shown as names are shown.
QString renameFailureReason(int error, std::string_view newName);

// The same for a folder that a run or undo cannot open.
QString folderFailureReason(int error);

// The listed files of one run that kept their names for a reason other than needing no change,
// and the text of the one box the run shows when it ends. Each name is shown on its own, so no
// name can add a line or a header to the box.
class RunFailures {
public:
    // One file that kept its name: as stored, the name it was to get, and why.
    struct Kept {
        std::string name;
        std::string newName;
        QString reason;
    };

    void add(std::string_view name, std::string_view newName, int error);
    void addWithReason(std::string_view name, std::string_view newName, const QString& reason);
    bool empty() const { return kept_.empty(); }
    const std::vector<Kept>& kept() const { return kept_; }

    // How many files, a few by name with the reason, then how many more.
    QString summary() const;
    // How many files, then every one with the reason, a line each: the box's details.
    QString details() const;

private:
    // The first few by name; those after them are only counted.
    static constexpr std::size_t shownByName = 5;

    std::vector<Kept> kept_;
};

} // namespace conversion
