/*
 * Builds the argument lists for a form's run commands and link programs, and the texts of the
 * dialogs a missing link program and a file field open; each function works only from its
 * arguments.
 */
#include "inputforms/formlinks.h"

#include "platform/core/filenames.h"
#include "platform/ui/process.h"

namespace mvx::forms {

std::optional<std::vector<std::string>> RunCommandArgs(const std::string& command)
{
    // Commands of up to 4 characters are not run, and neither are commands that split into no
    // words.
    if (command.size() <= 4)
        return std::nullopt;
    std::vector<std::string> words = ui::splitCommandLine(command);
    if (words.empty())
        return std::nullopt;
    return words;
}

std::optional<int> LinkIndex(const TFormElement& e)
{
    // A linked picture falls back to program 1, while a link button outside 1 to 5 has no link.
    if (e.Kind == ekLinkPicture)
        return e.LinkNo >= 1 && e.LinkNo <= 5 ? e.LinkNo : 1;
    if ((e.Kind == ekNumber || e.Kind == ekList) && e.hasButton && e.buttonLinkNo >= 1 && e.buttonLinkNo <= 5)
        return e.buttonLinkNo;
    return std::nullopt;
}

const std::string& LinkArgument(const TFormElement& e)
{
    return e.Kind == ekLinkPicture ? e.Argument : e.buttonArgument;
}

std::vector<std::string> LinkCommandArgs(const std::string& program, const std::string& argument)
{
    // The program stays one argument, unsplit; only the argument is split into words.
    std::vector<std::string> args{program};
    for (std::string& w : ui::splitCommandLine(argument))
        args.push_back(std::move(w));
    return args;
}

std::string LinkMissingQuestion(const std::string& program)
{
    return "Application link " + program + " was not found.  " + "Do you want to browse to locate this file?";
}

std::string FileFieldFilter(const std::string& fileName)
{
    return "Data Files|*" + fileExtension(fileName) + "|All Files|*.*";
}

} // namespace mvx::forms
