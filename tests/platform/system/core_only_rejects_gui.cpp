// Built only by the test beside it, which expects the build to stop at the first QtGui include.
#include <QtGui/QColor>
