/*
 * Supplies Qt's accessibility layer with interface objects for four painted controls. Once
 * registered, accessibleControl picks the interface by class name. The interfaces keep no copy of
 * a control's state: caption, pressed state and percentage are read from the widget at each query,
 * so they cannot go stale.
 */
#include "platform/controls/AccessibleControls.h"

#include "platform/controls/FillLabel.h"
#include "platform/controls/Gauge.h"
#include "platform/controls/GradientButton.h"
#include "platform/controls/GradientPanel.h"
#include "platform/window/Accessible.h"

#include <QAccessibleWidget>

namespace platform {

namespace {

// A control named by its accessible name, or else by the caption it shows; a caption of blanks
// only names nothing.
template <class Control> class CaptionedAccessible : public QAccessibleWidget {
public:
    CaptionedAccessible(Control* control, QAccessible::Role role) : QAccessibleWidget(control, role)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the widget wins. Otherwise the caption is returned untrimmed,
        // and a caption of blanks gives a null string.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString caption = control()->Caption();
            return caption.trimmed().isEmpty() ? QString() : caption;
        }
        return QAccessibleWidget::text(kind);
    }

protected:
    // The cast holds because the constructor accepts only a Control.
    Control* control() const { return static_cast<Control*>(widget()); }
};

class AccessibleGradientButton
    : public ClickAction<GradientButton, CaptionedAccessible<GradientButton>> {
public:
    explicit AccessibleGradientButton(GradientButton* button)
        : ClickAction(pressAction(), button, QAccessible::PushButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The base state knows nothing of the painted press, so it is added here.
        state.pressed = control()->isDown();
        return state;
    }
};

class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleGauge(Gauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return gauge()->text();
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base at its own address inside the object. The cast
        // adjusts the pointer; returning plain `this` as void* would hand Qt the wrong subobject.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The value is the percentage the gauge shows; only the program sets it.
    QVariant currentValue() const override { return gauge()->PercentDone(); }
    void setCurrentValue(const QVariant&) override {}
    // The bounds are those of the percentage, not the gauge's own: a gauge from 200 to 400 at 250
    // reports 25 between 0 and 100.
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    Gauge* gauge() const { return static_cast<Gauge*>(widget()); }
};

bool isClass(const QString& className, const QMetaObject& type)
{
    // The meta-object's name includes the namespace, as does the name Qt passes in.
    return className == QLatin1String(type.className());
}

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass is served too and the downcasts stay valid. Qt owns the interface returned.
    if (isClass(className, GradientButton::staticMetaObject))
        return new AccessibleGradientButton(static_cast<GradientButton*>(object));
    if (isClass(className, Gauge::staticMetaObject))
        return new AccessibleGauge(static_cast<Gauge*>(object));
    if (isClass(className, FillLabel::staticMetaObject))
        return new CaptionedAccessible(static_cast<FillLabel*>(object), QAccessible::StaticText);
    if (isClass(className, GradientPanel::staticMetaObject))
        return new CaptionedAccessible(static_cast<GradientPanel*>(object), QAccessible::Pane);
    // Null tells Qt that this factory does not know the class.
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    installAccessibleFactory(&accessibleControl);
}

} // namespace platform
