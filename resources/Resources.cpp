#include "resources/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerResourceFile()
{
    Q_INIT_RESOURCE(resources);
}

namespace resources {

void initResources()
{
    registerResourceFile();
}

} // namespace resources
