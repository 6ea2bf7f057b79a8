// Help in place of the original help program: a help file name is served by
// a readable document of the same base name (HTML or plain text) in the
// same folder, and the web page by the desktop's default browser.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mvx::ui {

// The readable document for a help file ("…\MVXSHELL.HLP" -> "mvxshell.html",
// ".htm" or ".txt" beside it, matched without regard to case); nothing when
// there is none.
std::optional<std::string> findHelpDocument(const std::string& helpFile);
// The names findHelpDocument looks for, in its order ("MVXSHELL.html",
// "MVXSHELL.htm", "MVXSHELL.txt").
std::vector<std::string> helpDocumentNames(const std::string& helpFile);

// Opens a document: HTML through `openHtml` (the desktop's viewer), plain
// text through `openText` (the shell's own viewer).  When `openHtml` shows
// nothing (no viewer installed), a text document of the same base name
// beside it is shown instead.
using DocumentOpener = std::function<bool(const std::string& path)>;
bool openWithDesktop(const std::string& path);
bool openHelpDocument(const std::string& path, const DocumentOpener& openText, const DocumentOpener& openHtml);

// The program the desktop uses for files of the extension (without the
// dot), as a bare program path; empty when none is known.
std::string associatedProgram(const std::string& ext);
// The program path out of a desktop entry's Exec line: field codes (%u,
// %f, ...) and the arguments after the program are dropped.
std::string programOfExecLine(const std::string& exec);

} // namespace mvx::ui
