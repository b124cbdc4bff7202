#pragma once

#include "platform/system/FileDescriptor.h"

#include <string>

namespace conversion {

// One run or undo at a time over one journal: an flock on a file beside it (the journal itself
// is replaced by a rename, which a lock on it would not survive), held from the reading of the
// last journal until the outcomes are written, and let go when the process ends however it ends.
class JournalLock {
public:
    // Takes it for the journal at journalFile, at once or not at all: where another run or undo
    // holds it, heldElsewhere() says so. A lock file that cannot be made leaves the lock untaken,
    // as no journal can be written there either.
    explicit JournalLock(const std::string& journalFile);

    bool heldElsewhere() const { return heldElsewhere_; }

private:
    platform::FileDescriptor file_;
    bool heldElsewhere_ = false;
};

} // namespace conversion
