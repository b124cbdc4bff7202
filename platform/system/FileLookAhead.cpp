/*
 * Runs lookAtFile over the names on a helper thread and hands the results over through a rising
 * count: once ready_ is n, the first n places are filled and no longer written.
 */
#include "platform/system/FileLookAhead.h"

namespace platform {

// thread_ is declared last, so it starts when the lists are built and is joined before they go.
FileLookAhead::FileLookAhead(int folder, std::vector<const std::string*> names)
    : folder_(folder), names_(std::move(names)), identities_(names_.size()),
      found_(names_.size(), 0), thread_([this] { lookAtAll(); })
{
}

FileLookAhead::~FileLookAhead()
{
    stop_.store(true, std::memory_order_relaxed);
}

void FileLookAhead::lookAtAll()
{
    for (std::size_t i = 0; i < names_.size() && !stop_.load(std::memory_order_relaxed); ++i) {
        found_[i] = lookAtFile(folder_, *names_[i], identities_[i]) ? 1 : 0;
        ready_.store(i + 1, std::memory_order_release);
        ready_.notify_one();
    }
}

// The place must lie within the list, or the wait never ends.
bool FileLookAhead::lookedAt(std::size_t place, FileIdentity& identity)
{
    for (std::size_t ready = ready_.load(std::memory_order_acquire); ready <= place;
         ready = ready_.load(std::memory_order_acquire))
        ready_.wait(ready, std::memory_order_acquire);
    identity = identities_[place];
    return found_[place] != 0;
}

} // namespace platform
