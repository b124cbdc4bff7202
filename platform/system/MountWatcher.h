#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

// Tells when file systems are mounted or unmounted: the kernel flags /proc/self/mountinfo as
// an exceptional condition on poll() whenever the mount table changes.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QObject* parent = nullptr);
    ~MountWatcher() override;

    std::function<void()> OnChange;

private:
    void onActivated();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
