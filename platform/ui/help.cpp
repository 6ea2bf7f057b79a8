/*
 * Serves help files with a readable document of the same base name beside them, and finds the
 * desktop's default program for HTML files. helpDocumentNames gives the candidate names in search
 * order, and findHelpDocument tries each in the help file's folder, returning the first readable
 * one resolved. openHelpDocument picks one of two caller-supplied openers by extension and falls
 * back to a sibling .txt when the HTML opener shows nothing. associatedProgram asks xdg-mime for
 * the default desktop entry and hands that entry's Exec line to programOfExecLine.
 */
#include "platform/ui/help.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/core/textlines.h"

namespace mvx::ui {

bool openWithDesktop(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

namespace {

bool isHtml(const std::string& path)
{
    const std::string ext = lowerAscii(fileExtension(path));
    return ext == ".html" || ext == ".htm";
}

} // namespace

std::vector<std::string> helpDocumentNames(const std::string& helpFile)
{
    // An empty base name gives no candidates, so findHelpDocument then returns nothing.
    const std::string base = fileNamePart(baseName(helpFile));
    if (base.empty())
        return {};
    std::vector<std::string> names;
    for (const char* ext : {".html", ".htm", ".txt"})
        names.push_back(base + ext);
    return names;
}

std::optional<std::string> findHelpDocument(const std::string& helpFile)
{
    const std::string folder = folderPart(helpFile);
    for (const std::string& doc : helpDocumentNames(helpFile)) {
        // A help file with no folder part is looked for under the bare document name, with no
        // leading separator.
        const std::string name = (folder.empty() ? std::string() : folder + "/") + doc;
        if (isReadableFile(name))
            return resolvePath(name);
    }
    return std::nullopt;
}

bool openHelpDocument(const std::string& path, const DocumentOpener& openText, const DocumentOpener& openHtml)
{
    // A non-HTML document goes to openText when one is given; without it, openHtml takes the
    // document too.
    if (!isHtml(path))
        return openText ? openText(path) : openHtml(path);
    if (openHtml(path))
        return true;
    // The fallback sits beside the HTML file, so "help/mvxshell.html" is tried as
    // "help/mvxshell.txt", and only when openText is given and that file is readable.
    const std::string text = folderPart(path) + "/" + fileNamePart(baseName(path)) + ".txt";
    return openText && isReadableFile(text) && openText(resolvePath(text));
}

std::string programOfExecLine(const std::string& exec)
{
    const QStringList words = QProcess::splitCommand(QString::fromStdString(exec));
    if (words.isEmpty())
        return {};
    const QString program = words.first();
    // A first word that is a field code such as "%u" names no program.
    if (program.startsWith('%'))
        return {};
    return program.toStdString();
}

std::string associatedProgram(const std::string& ext)
{
    // The desktop's default application for the type, from its MIME
    // database (xdg-mime), then the desktop entry's Exec line.
    const std::string type = lowerAscii(ext) == "htm" || lowerAscii(ext) == "html" ? "text/html" : "";
    if (type.empty())
        return {};
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime, {"query", "default", QString::fromStdString(type)});
    // A query that does not finish within five seconds gives no program.
    if (!query.waitForFinished(5000))
        return {};
    const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (entry.isEmpty())
        return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (path.isEmpty())
        return {};
    const auto lines = readTextLines(path.toStdString());
    if (!lines)
        return {};
    // Exec lines count only inside the [Desktop Entry] group; each group header resets inEntry, so
    // Exec lines of other groups are skipped and the first one in that group wins.
    bool inEntry = false;
    for (const std::string& l : *lines) {
        if (!l.empty() && l[0] == '[')
            inEntry = l == "[Desktop Entry]";
        else if (inEntry && l.rfind("Exec=", 0) == 0)
            return programOfExecLine(l.substr(5));
    }
    return {};
}

} // namespace mvx::ui
