// Built only by test_platform_core_only_rejects_gui, which expects the build to stop at the first
// QtGui include; it stays out of the folders that clang-tidy reads.
#include <QtGui/QColor>
