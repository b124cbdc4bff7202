#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace platform {

// Whether the open folder keeps letter case, where its flags tell without reading it: an ext4
// or tmpfs folder does unless it carries the casefold flag. Nothing on other volumes.
std::optional<bool> keepsCaseByFlags(int folder);

// Whether the open folder ignores letter case, told by its names: a listed name's case-swapped
// spelling resolves while the listing does not hold it. Where no name can tell (none has a
// letter whose other spelling is free), it is taken to ignore case, which is safe either way.
bool ignoresCaseByNames(int folder, const std::unordered_set<std::string_view>& listed);

} // namespace platform
