// Reading printed PDF pages back as the user would see them: a page drawn
// by pdftoppm, the ink in a band of it, and the document's title.
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>

// A page of the PDF as an image at `dpi`; a null image when it cannot be
// drawn.
inline QImage PdfPage(const std::string& pdf, int page = 1, int dpi = 60)
{
    const QString out = QString::fromStdString(pdf) + ".page";
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                         "-singlefile", QString::fromStdString(pdf), out});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(out + ".png");
}

// What a poppler tool ("pdfinfo", "pdffonts") says about a PDF, as text.
inline std::string PdfTool(const char* tool, const std::string& pdf)
{
    QProcess p;
    p.start(tool, {QString::fromStdString(pdf)});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().toStdString();
}

// The document's title as pdfinfo shows it (the job's name in a queue).
inline std::string PdfTitle(const std::string& pdf)
{
    const std::string info = PdfTool("pdfinfo", pdf);
    const std::size_t at = info.find("Title:");
    if (at == std::string::npos)
        return "(no title)";
    const std::size_t end = info.find('\n', at);
    return QString::fromStdString(info.substr(at + 6, end - at - 6)).trimmed().toStdString();
}

// The coloured and the dark pixels in rows [top, bottom) of an image.
struct Ink {
    int red = 0;
    int dark = 0;
};
inline Ink InkIn(const QImage& page, int top, int bottom)
{
    Ink ink;
    for (int y = std::max(0, top); y < std::min(bottom, page.height()); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++ink.red;
            else if (c.red() < 110 && c.green() < 110 && c.blue() < 110)
                ++ink.dark;
        }
    return ink;
}

// The header line of a page: above the top margin (the long side div 11).
inline Ink HeaderInk(const QImage& page)
{
    return InkIn(page, 0, std::max(page.width(), page.height()) / 11);
}
