// The programs a form starts: its before-run and after-run commands around
// a simulation, and the link programs of its link buttons and pictures.
// Each becomes an argument list; nothing goes through a shell.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "inputforms/formmodel.h"

namespace mvx::forms {

// A before-run or after-run command: its words, quotes honoured, in the
// case the form gave; none when it is 4 characters or fewer (not run).
std::optional<std::vector<std::string>> RunCommandArgs(const std::string& command);

// The link program an element starts: a link button's number (none
// outside 1 to 5), a linked picture's (1 when outside 1 to 5); none for
// an element without a link.
std::optional<int> LinkIndex(const TFormElement& e);
// The argument a link hands its program.
const std::string& LinkArgument(const TFormElement& e);

// The program (whole: its path may hold blanks) and then the argument's
// words.
std::vector<std::string> LinkCommandArgs(const std::string& program, const std::string& argument);

// The question when the link program is missing (warning, Yes and No,
// after a beep), and the filter of the browse dialog that Yes opens.
std::string LinkMissingQuestion(const std::string& program);
// This platform's programs have no extension: the Applications entry
// lists them beside the .EXE files.
inline constexpr const char* LinkBrowseFilter = "Applications (.EXE)|*.EXE;*|All files (*.*)|*.*";

// The filter of the open dialog a file field shows: its own file's
// extension first.
std::string FileFieldFilter(const std::string& fileName);

} // namespace mvx::forms
