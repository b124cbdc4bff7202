#pragma once

#include <string>

namespace bench {

// No viewer anywhere: a private runtime folder with nothing in it, settings that do not exist,
// as on a machine without the viewer. Returns the folder, to be removed at the end.
std::string isolateFromViewers();

} // namespace bench
