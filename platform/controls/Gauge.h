#pragma once

#include <QWidget>

namespace platform {

// The whole percentage a gauge shows: 100 * (progress - minValue) / (maxValue - minValue),
// truncated, and 0 when maxValue equals minValue.
int gaugePercent(int minValue, int maxValue, int progress);

// A horizontal bar with a single border and its percentage as text ("25%"). The bar is
// ForeColor over BackColor; the text takes the other colour where the bar lies under it.
// Changes are drawn at once (repaint, not update), because a run that sets them does not
// return to the event loop; Progress redraws only when the whole percentage changes. To
// assistive tools it is a progress bar whose value is that percentage.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }

    // A minimum above MaxValue or a maximum below MinValue is refused with a
    // platform::Exception and changes nothing. Otherwise a new bound pulls Progress inside it
    // and the gauge is redrawn.
    void setMinValue(int value);
    void setMaxValue(int value);

    // Clamped into MinValue to MaxValue.
    void setProgress(int value);

    int PercentDone() const { return gaugePercent(minValue_, maxValue_, progress_); }
    QString text() const;

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& color);
    QColor ForeColor() const { return foreColor_; }
    void setForeColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Tells assistive tools of a new percentage.
    void percentMayHaveChanged(int before);

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    QColor backColor_;
    QColor foreColor_;
};

} // namespace platform
