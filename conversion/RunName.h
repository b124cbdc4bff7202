#pragma once

#include "conversion/CutNames.h"

#include <string>
#include <string_view>

namespace conversion {

// The name a file had before an interrupted two-step rename left it under a temporary name: the
// old name that the temporary name carries, or that the last journal holds for it where the
// temporary name is too long to carry it whole. Only names the rename made itself are taken for
// such names; a user's own name that merely looks like one, or a long one that no journal
// knows, is the file's name: the cut name would look right and hide the loss of its end for
// good.
std::string nameBeforeSetAside(std::string_view listedName, const CutNames& cutNames = {});

// The name a conversion run gives a listed file: its name before any set-aside, with its letter
// case changed as chosen. The prefix of a temporary name alone would be converted otherwise and
// stick for good.
std::string nameAfterRun(std::string_view listedName, bool lowerCase,
                         const CutNames& cutNames = {});

} // namespace conversion
