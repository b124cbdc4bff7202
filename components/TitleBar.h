#pragma once

#include "platform/window/Component.h"

namespace platform {
class Form;
}

namespace components {

// Removes its owner form's caption bar, or brings it back, by editing the form's window
// style; the form's outer height changes by one caption height each way.
class TTitlebar : public platform::Component {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)

public:
    explicit TTitlebar(QObject* owner);

    bool Visible() const { return visible_; }
    // Acts at once, also while the form is still loading; in a designer only stores the value.
    void setVisible(bool visible);

private:
    void HideCaptionBar();
    void ShowCaptionBar();
    // The owner as a form, or null without one; any other owner is platform::EInvalidCast.
    platform::Form* ownerForm() const;

    bool visible_;
};

} // namespace components
