#pragma once

#include <string>
#include <string_view>

namespace conversion {

// The names a conversion run gives: only the 26 ASCII letters change, byte by byte, so every
// other byte (digits, punctuation, UTF-8 sequences of other letters) keeps its form and the
// result has the length of the name. No locale takes part.
std::string lowerCaseName(std::string_view name);
std::string upperCaseName(std::string_view name);

} // namespace conversion
