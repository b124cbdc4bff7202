#pragma once

namespace platform {

// For a short process that frees big blocks and then makes others of about their size (a run
// without a window: the listing, the last journal read, the new names, the journal's text): a
// block of up to 32 MiB comes from the heap instead of a mapping of its own, and the heap keeps
// what is freed, so that the next block takes pages the process has touched already instead of
// fresh ones that the kernel maps and clears page by page. It all goes back at the exit.
void keepFreedMemoryForReuse();

} // namespace platform
