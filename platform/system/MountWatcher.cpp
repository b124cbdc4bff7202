#include "platform/system/MountWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

MountWatcher::MountWatcher(QObject* parent)
    : QObject(parent), mountTable_(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
    if (!mountTable_)
        return;
    notifier_ = new QSocketNotifier(mountTable_.get(), QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MountWatcher::onActivated);
}

// The notifier goes before the descriptor it watches.
MountWatcher::~MountWatcher()
{
    delete notifier_;
}

void MountWatcher::onActivated()
{
    // Reading the table to its end is what the kernel's change flag is measured against.
    char buffer[4096];
    lseek(mountTable_.get(), 0, SEEK_SET);
    while (read(mountTable_.get(), buffer, sizeof buffer) > 0) {
    }
    emit mountsChanged();
}

} // namespace platform
