// What a file is on disk, so that a window can tell whether another program
// has written, replaced or removed its file since the window read or wrote
// it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mvx {

// Identity (device and inode), size and modification time to the
// nanosecond of the file a name stands for, links followed.
struct TFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSec = 0;
    std::int64_t modifiedNsec = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The name is resolved first (resolvePath); nothing there gives a stamp
// that does not exist.
TFileStamp fileStamp(std::string_view name);

// A window's own file as the window last saw it: read or written.
struct TOwnFile {
    std::string name;
    TFileStamp stamp;

    // The window has just read or written `Name` (or found nothing there).
    void take(const std::string& Name);
    // `target` is the window's own file and what is there now is not what
    // the window last saw: another program has written or replaced it.  A
    // file gone since holds nothing a save could lose; any other name is
    // not the window's to guard.
    bool changedOnDisk(const std::string& target) const;
};

} // namespace mvx
