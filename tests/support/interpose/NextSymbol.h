#pragma once

#include <dlfcn.h>

namespace testsupport {

// The function of that name that the one defined here stands in front of: the C library's.
template <typename Function> Function nextSymbol(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace testsupport
