#pragma once

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What an entry is once symbolic links are followed; a link counts as what it points to, and a
// link that points nowhere, a device, a FIFO or a socket is Other.
enum class EntryKind { RegularFile, Directory, Other };

// Called for each entry except "." and ".." with its inode number as the listing gives it (on
// some volumes not the number a look at the file gives); returns false to stop early.
using EntryVisitor =
    std::function<bool(std::string_view name, EntryKind kind, std::uint64_t listedInode)>;

// Visits the entries of an open folder from its first, with their names exactly as the kernel
// gives them. Links and entries of unknown type cost one stat each; other entries none. The
// descriptor stays open and can be read again. A read that fails part-way gives its errno: the
// entries visited until then are not the whole folder.
SysResult<void> forEachEntry(const FileDescriptor& folder, const EntryVisitor& visit);

// The same for a folder by its path, opened with openFolder.
SysResult<void> forEachEntry(const std::string& folder, const EntryVisitor& visit);

// The names of every entry of the open folder, exactly as the kernel gives them, without "."
// and "..", at no stat each. A read that fails part-way fails the whole.
SysResult<std::vector<std::string>> entryNames(const FileDescriptor& folder);

// The kind of one path, links followed; Other when it does not exist.
EntryKind entryKind(const std::string& path);

} // namespace platform
