#pragma once

#include <QObject>

namespace platform {

// A non-visual part of a form: owned by it, told when the form has finished loading.
class Component : public QObject {
    Q_OBJECT
public:
    explicit Component(QObject* owner) : QObject(owner) {}

    virtual void loaded() {}

    // True while edited in a form designer; this program has none, tests set it.
    bool designing() const { return designing_; }
    void setDesigning(bool designing) { designing_ = designing; }

private:
    bool designing_ = false;
};

} // namespace platform
