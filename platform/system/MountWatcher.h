#pragma once

#include "platform/system/FileDescriptor.h"

#include <QObject>

class QSocketNotifier;

namespace platform {

// Tells when file systems are mounted or unmounted: the kernel flags /proc/self/mountinfo as
// an exceptional condition on poll() whenever the mount table changes.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QObject* parent = nullptr);
    ~MountWatcher() override;

signals:
    void mountsChanged();

private:
    void onActivated();

    FileDescriptor mountTable_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
