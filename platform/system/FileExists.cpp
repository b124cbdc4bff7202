/*
 * Any failure of stat counts as absent, even a folder that may not be searched.
 */
#include "platform/system/FileExists.h"

#include <sys/stat.h>

namespace platform {

bool fileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace platform
