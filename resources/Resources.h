#pragma once

namespace resources {

// Registers the pictures of resources.qrc with Qt's resource system; safe to call often.
void initResources();

} // namespace resources
