#pragma once

#include <string>
#include <string_view>

namespace conversion {

// The name a conversion run gives a listed file: the name with its letter case changed as
// chosen. A file that an interrupted run left under the temporary name of a two-step rename
// gets the name it was on its way to instead: the old name that the temporary name carries,
// its case changed. The prefix alone would be converted otherwise and stick for good. Only
// names the rename made itself are taken for such names; a user's own name that merely looks
// like one only changes case. A temporary name that may carry its old name cut short is
// converted like any name: the cut name would look right and hide the loss of its end for good.
std::string nameAfterRun(std::string_view listedName, bool lowerCase);

} // namespace conversion
