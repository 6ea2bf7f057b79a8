// Windows-style file names on POSIX.  The system upper-cases paths and
// writes backslashes; this is the one place that makes such names work here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mvx {

// Native path for a system name: both separators split, a drive-less root
// stays "/", and each component is found under its exact spelling first,
// then case-insensitively; an exact spelling that leads nowhere (an empty
// RUNS/ beside runs/) gives way to another spelling that finds the whole
// name.  Components that match nothing are kept as given, so a new file is
// created in the resolved folder under the name given.
std::string resolvePath(std::string_view name);

// A name that starts at a root: a separator, or a drive ("C:").
bool isRootedName(std::string_view name);
// A name as the user gave it, made absolute against `base` (the folder the
// user started in): "." components drop out, case and the rest stay.
std::string absoluteName(std::string_view name, std::string_view base);
// Folder and name joined with this platform's separator.
std::string joinName(std::string_view folder, std::string_view name);
// A name as messages show it: the resolved, absolute path with "/".
std::string displayName(std::string_view name);
// Two names stand for one file (resolved paths, links followed).
bool sameFile(std::string_view a, std::string_view b);
// A root-relative name ("\MVXWIN\Month1.dat": a separator first, no drive)
// that names nothing at the root of the file system is taken under
// `programDir` when it names something there.  Any other name comes back
// as given.
std::string rootedUnderProgramDir(std::string_view name, std::string_view programDir);

// "MORVEX32.exe" -> "MORVEX32", "MVXLIB32.DLL" -> "libMVXLIB32.so"-style
// mapping is done by the caller; this only drops a Windows program or
// library extension (".exe", ".dll", any case).
std::string programFileName(std::string_view name);
// This platform's file for a Windows library name, folder kept:
// "MVXLIB32.DLL" -> "libMVXLIB32.so".
std::string libraryFileName(std::string_view name);

// Position just after the last separator ("/" or "\"), 0 when none.
std::size_t fileNameStart(std::string_view name);
// Last path component.
std::string fileNamePart(std::string_view name);
// Everything before the last separator (no trailing separator); "/" for a
// file in the root, empty when the name has no folder.
std::string folderPart(std::string_view name);
// The name cut before the first "." of its last component.
std::string baseName(std::string_view name);
// The extension of the last component from its last ".", dot included;
// empty when it has none.
std::string fileExtension(std::string_view name);
// The extension as the system compares it: upper-cased and cut to its first
// four characters (".dckx" -> ".DCK").
std::string upperExtension(std::string_view name);

// A readable regular file (not a folder, FIFO or device).
bool isReadableFile(std::string_view name);
bool isDirectory(std::string_view name);
// Size in bytes of a regular file; nothing when there is none.
std::optional<std::uint64_t> fileSize(std::string_view name);

// Regular files in `folder` (a system name; empty means the current
// directory) whose names match the wildcard `pattern` ("*" and "?")
// without regard to case, in the order the directory lists them.
std::vector<std::string> findFiles(std::string_view folder, std::string_view pattern);
bool wildcardMatch(std::string_view pattern, std::string_view name);

bool setCurrentDir(std::string_view name);
std::string currentDir();

// Removes a file given by its system name; false on failure.
bool removeFile(std::string_view name);

} // namespace mvx
