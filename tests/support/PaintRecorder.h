#pragma once

#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// Records every paint that reaches a widget from now on: its region, and whatever `onPaint`
// notes of the widget just before it paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget, std::function<void()> onPaint = {})
        : onPaint_(std::move(onPaint))
    {
        widget.installEventFilter(this);
    }

    std::size_t count() const { return regions.size(); }

    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
            if (onPaint_)
                onPaint_();
        }
        return false;
    }

private:
    std::function<void()> onPaint_;
};

} // namespace testsupport
