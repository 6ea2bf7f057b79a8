/*
 * Snapshots what a name points to on disk with stat, and later compares a fresh snapshot against
 * it to tell whether the file has changed.
 */
#include "platform/core/filestamp.h"

#include <sys/stat.h>

#include "platform/core/filenames.h"

namespace mvx {

TFileStamp fileStamp(std::string_view name)
{
    TFileStamp s;
    struct stat st;
    // An empty name or a failed stat returns the default stamp, with exists false.
    if (name.empty() || stat(resolvePath(name).c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modifiedSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.modifiedNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return s;
}

void TOwnFile::take(const std::string& Name)
{
    name = Name;
    stamp = fileStamp(Name);
}

bool TOwnFile::changedOnDisk(const std::string& target) const
{
    if (name.empty() || target != name)
        return false;
    const TFileStamp now = fileStamp(name);
    // A missing file never counts as changed; any differing field does.
    return now.exists && now != stamp;
}

} // namespace mvx
