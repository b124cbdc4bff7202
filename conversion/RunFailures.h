#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace conversion {

// Why a listed file kept its name, in plain words: the errno of its rename and the name it was
// to get.
std::string renameFailureReason(int error, std::string_view newName);

// The same for a folder that a run or undo cannot open.
std::string folderFailureReason(int error);

// The listed files of one run that kept their names for a reason other than needing no change,
// and the text of the one box the run shows when it ends.
class RunFailures {
public:
    void add(std::string_view name, std::string_view newName, int error);
    void addWithReason(std::string_view name, std::string_view reason);
    bool empty() const { return lines_.empty(); }

    // How many files, a few by name with the reason, then how many more. Names as stored.
    std::string summary() const;
    // How many files, then every one with the reason, a line each: the box's details.
    std::string details() const;

private:
    // The first few by name; those after them are only counted.
    static constexpr std::size_t shownByName = 5;

    std::vector<std::string> lines_;
};

} // namespace conversion
