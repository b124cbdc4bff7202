#include "platform/system/MountWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

MountWatcher::MountWatcher(QObject* parent) : QObject(parent)
{
    fd_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MountWatcher::onActivated);
}

MountWatcher::~MountWatcher()
{
    delete notifier_;
    if (fd_ >= 0)
        close(fd_);
}

void MountWatcher::onActivated()
{
    // Reading the table to its end is what the kernel's change flag is measured against.
    char buffer[4096];
    lseek(fd_, 0, SEEK_SET);
    while (read(fd_, buffer, sizeof buffer) > 0) {
    }
    if (OnChange)
        OnChange();
}

} // namespace platform
