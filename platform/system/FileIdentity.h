#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What tells one file from another that later bears its name. Where the volume keeps inode
// numbers, the inode number with the birth time (a freed number goes to the next new file);
// where it hands them out afresh at each mount, the size and the modification time.
struct FileIdentity {
    std::uint64_t inode = 0;
    std::int64_t born = 0; // ns since the epoch; 0 where the volume keeps no birth time
    std::uint64_t size = 0;
    std::int64_t modified = 0; // ns since the epoch
    bool operator==(const FileIdentity&) const = default;
};

enum class IdentityKind { Inode, Content };

// The kind that holds on the volume of the open folder: Content on FUSE and the FAT family.
IdentityKind identityKindOf(int folder);

// The identity of the entry of that name (not followed where it is a link); nothing where it
// cannot be looked at.
bool lookAtFile(int folder, const std::string& name, FileIdentity& identity);

// The identities of many entries, looked at by a few threads at once; an entry that cannot be
// looked at keeps a zero identity.
std::vector<FileIdentity> lookAtFiles(int folder, const std::vector<const std::string*>& names);

// The fields that the kind compares, the others zero.
FileIdentity comparedPart(const FileIdentity& identity, IdentityKind kind);

// Whether the file now seen is the one recorded, by the kind's rules. A birth time that one side
// lacks does not tell, nor does an identity that was never recorded (a journal of the version
// before, a file that could not be looked at): there the name alone tells.
bool sameFile(const FileIdentity& recorded, const FileIdentity& now, IdentityKind kind);

} // namespace platform
