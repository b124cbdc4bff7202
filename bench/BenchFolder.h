#pragma once

#include <string>
#include <vector>

namespace bench {

// The folder every contender of the rename benchmark starts from: the same mixed-case names,
// made afresh each time in a new directory, so that no contender inherits another's leftovers
// (an ext4 directory keeps its size after its entries are gone).

// count distinct names, each with at least one ASCII capital and distinct once lower-cased, in
// a fixed scrambled order; one in 50 carries UTF-8 letters that no contender may change.
std::vector<std::string> benchNames(int count);

// Creates folder (which must not exist) with an empty file for each name and writes it all to
// the disk, so that no contender pays for another's writeback.
void prepareFolder(const std::string& folder, const std::vector<std::string>& names);

// The names that differ between the folder and the lower-case forms of names: 0 when every
// file bears its lower-case name and nothing else is there.
std::size_t countMismatches(const std::string& folder, const std::vector<std::string>& names);

// The same against the names themselves, as a run taken back leaves them.
std::size_t countDifferences(const std::string& folder, const std::vector<std::string>& names);

// One renameat2 per name to its lower-case form, the paths built as the run builds them, in the
// order given; returns the seconds it took.
double renameToLowerCase(const std::string& folder, const std::vector<std::string>& names);

// Removes the folder and the files in it.
void removeFolder(const std::string& folder);

} // namespace bench
