#include "platform/window/Accessible.h"

#include "platform/window/Form.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The name is Qt's for a window: its accessible name, or else its caption.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    if (className != QLatin1String(Form::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<Form*>(object), QAccessible::Window);
}

} // namespace

void installAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    static std::vector<QAccessible::InterfaceFactory> installed;
    if (std::find(installed.begin(), installed.end(), factory) != installed.end())
        return;
    installed.push_back(factory);
    QAccessible::installFactory(factory);
}

void installAccessibleWindows()
{
    installAccessibleFactory(&accessibleWindow);
}

} // namespace platform
