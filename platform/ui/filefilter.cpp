#include "platform/ui/filefilter.h"

#include "platform/core/filenames.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"

#include <QRegularExpression>
#include <QString>

namespace mvx::ui {

namespace {

std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

} // namespace

std::vector<FilterEntry> parseFilter(std::string_view filter)
{
    std::vector<FilterEntry> entries;
    if (filter.empty())
        return entries;
    const std::vector<std::string_view> parts = split(filter, '|');
    // Parts come in pairs; a description left without its patterns is
    // ignored, as the platform's dialog did.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e;
        e.description = std::string(parts[i]);
        for (std::string_view p : split(parts[i + 1], ';'))
            if (std::string pattern = trimBlanks(p); !pattern.empty())
                e.patterns.push_back(std::move(pattern));
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string caseInsensitivePattern(std::string_view pattern)
{
    // On the original platform "*.*" matches every name, also one without a
    // dot; as a Qt wildcard it would need the dot.
    if (pattern == "*.*")
        return "*";
    std::string out;
    out.reserve(pattern.size() * 2);
    for (char c : pattern) {
        if (mvx::isLetterAscii(c)) {
            out += '[';
            out += lowerAscii(c);
            out += upperAscii(c);
            out += ']';
        } else if (c == '[' || c == ']') {
            // Brackets are plain characters in the original patterns.
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> qtNameFilters(const std::vector<FilterEntry>& entries)
{
    std::vector<std::string> filters;
    filters.reserve(entries.size());
    for (const FilterEntry& e : entries) {
        std::string shown;
        for (const std::string& p : e.patterns) {
            if (!shown.empty())
                shown += ';';
            shown += p;
        }
        // A description that already ends in its patterns ("Bitmaps (*.bmp)")
        // is shown as it is; without one the patterns stand in for it.
        if (e.description.empty())
            filters.push_back(shown + " (" + shown + ")");
        else if (e.description.back() == ')' && e.description.find('(') != std::string::npos)
            filters.push_back(e.description);
        else
            filters.push_back(e.description + " (" + shown + ")");
    }
    return filters;
}

std::vector<std::string> qtMatchPatterns(const FilterEntry& entry)
{
    std::vector<std::string> patterns;
    patterns.reserve(entry.patterns.size());
    for (const std::string& p : entry.patterns)
        patterns.push_back(caseInsensitivePattern(p));
    return patterns;
}

bool filterMatches(const FilterEntry& entry, std::string_view fileName)
{
    const QString name = toQt(mvx::fileNamePart(fileName));
    for (const std::string& p : entry.patterns) {
        // The same wildcard text the file dialog gets, so a scripted choice
        // picks the entry a real one would have listed the file under.
        const QRegularExpression rx(
            QRegularExpression::wildcardToRegularExpression(toQt(caseInsensitivePattern(p))));
        if (rx.match(name).hasMatch())
            return true;
    }
    return false;
}

std::string applyDefaultExt(std::string_view fileName, std::string_view defaultExt)
{
    if (!defaultExt.empty() && defaultExt.front() == '.')
        defaultExt.remove_prefix(1);
    const std::string last = mvx::fileNamePart(fileName);
    if (defaultExt.empty() || last.empty() || last.find('.') != std::string::npos)
        return std::string(fileName);
    return std::string(fileName) + "." + std::string(defaultExt);
}

} // namespace mvx::ui
