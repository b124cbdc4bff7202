#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What tells one file from another that later bears its name. Where the volume keeps inode
// numbers, the inode number, with the birth time where it was looked at (a freed number goes to
// the next new file); where it hands them out afresh at each mount, the size and the
// modification time.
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

// Whether the inode number that the folder's listing gives each entry is the one a look at the
// file gives: on the volumes known to keep one number for both. Elsewhere (overlayfs, FUSE, any
// volume not known) the listing's number may be another, and only a look tells.
bool listingGivesFileInodes(int folder);

// The identity of the entry of that name (not followed where it is a link); nothing where it
// cannot be looked at.
bool lookAtFile(int folder, const std::string& name, FileIdentity& identity);

// The identities of many entries, looked at by a few threads at once; an entry that cannot be
// looked at keeps a zero identity.
std::vector<FileIdentity> lookAtFiles(int folder, const std::vector<const std::string*>& names);

// The fields that the kind compares, the others zero.
FileIdentity comparedPart(const FileIdentity& identity, IdentityKind kind);

// Whether the file now seen is the one recorded by a run that started at that time (ns since the
// epoch), by the kind's rules. Every file of a run was there when it started: where the recorded
// identity holds no birth time (taken from the folder's listing), a file born since is another
// that got the freed inode number. A birth time that the file now seen lacks does not tell, nor
// does an identity that was never recorded (a journal of the version before, a file that could
// not be looked at): there the name alone tells.
bool sameFile(const FileIdentity& recorded, const FileIdentity& now, IdentityKind kind,
              std::int64_t runStarted);

// The time now as birth times count it, ns since the epoch.
std::int64_t timeNow();

// Waits until a file made from now on is born after that time: the volumes stamp birth times
// from a clock that runs up to a tick (a few ms) behind the one timeNow reads.
void waitTillBornAfter(std::int64_t time);

} // namespace platform
