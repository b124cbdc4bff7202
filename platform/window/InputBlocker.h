#pragma once

#include <QObject>

#include <vector>

class QWidget;

namespace platform {

// While it lives, some widgets and everything inside them take no input: no presses, keys,
// wheel or hover reach them, and none is kept for later. The rest of the application takes
// input as usual.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(std::vector<QWidget*> widgets);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> widgets_;
};

} // namespace platform
