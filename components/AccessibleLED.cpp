/*
 * Presents captioned lamps to assistive tools as check boxes. Once registered, the factory wraps
 * each object offered under the label's class name and answers null for other names. The wrapper
 * reads the caption and the lit state from the lamp at each query, so it keeps no copy that could
 * fall behind.
 */
#include "components/AccessibleLED.h"

#include "components/LED.h"
#include "platform/window/Accessible.h"

namespace components {

namespace {

class AccessibleLEDLabel : public platform::ClickAction<TLEDLabel> {
public:
    explicit AccessibleLEDLabel(TLEDLabel* lamp)
        : ClickAction(toggleAction(), lamp, QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget itself wins over the caption.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return captionWithoutMnemonic(lamp()->Caption());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = lamp()->Lit();
        return state;
    }

private:
    TLEDLabel* lamp() const { return static_cast<TLEDLabel*>(widget()); }
};

QAccessibleInterface* accessibleLamp(const QString& className, QObject* object)
{
    if (className != QLatin1String(TLEDLabel::staticMetaObject.className()))
        return nullptr;
    return new AccessibleLEDLabel(static_cast<TLEDLabel*>(object));
}

} // namespace

QString captionWithoutMnemonic(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The step past the marker lets the next character be copied as it stands: "&Save && exit"
        // gives "Save & exit", and a lone "&" at the end is dropped.
        if (caption[i] == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}

void installAccessibleLamps()
{
    platform::installAccessibleFactory(&accessibleLamp);
}

} // namespace components
