#include "inputforms/formhelp.h"

#include "inputforms/formfile.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::forms {

namespace {

// The help number a ".TOPIC" line names, or none for any other line.
std::optional<long long> topicOf(std::string_view line)
{
    if (line.size() < 6 || upperAscii(line.substr(0, 6)) != ".TOPIC")
        return std::nullopt;
    std::size_t i = line.find_first_not_of(' ', 6);
    if (i == std::string_view::npos || line[i] != '=')
        return -1;
    i = line.find_first_not_of(' ', i + 1);
    long long n = 0;
    std::size_t digits = 0;
    for (; i != std::string_view::npos && i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 12;
         ++i, ++digits)
        n = n * 10 + (line[i] - '0');
    return digits == 0 ? -1 : n;
}

} // namespace

std::string HelpFileName(const std::string& formFile)
{
    return baseName(formFile) + ".HLP";
}

namespace {

// The section of one topic, a line at a time, so that a help file is read
// up to the end of the section it holds and no further.
class SectionReader {
public:
    explicit SectionReader(int topic) : topic_(topic) {}

    // False once the section has ended.
    bool take(std::string_view line)
    {
        if (!found_) {
            found_ = topic_ > 0 && topicOf(line) == std::optional<long long>(topic_);
            return true;
        }
        if (topicOf(line))
            return false;
        if (!first_)
            text_ += line.empty() || line[0] == ' ' ? "\n" : " ";
        text_ += line;
        first_ = false;
        return true;
    }
    std::string text() const { return found_ ? text_ : "Help is not available for this topic"; }

private:
    int topic_;
    bool found_ = false;
    bool first_ = true;
    std::string text_;
};

// A help line is taken up to its first megabyte: a file of one endless
// line is not held whole while the topic is looked for.
constexpr std::size_t kHelpLineMax = std::size_t(1) << 20;

} // namespace

std::string HelpSection(std::string_view bytes, int topic)
{
    SectionReader section(topic);
    forEachLine(bytes, [&](std::string_view line) { return section.take(line); });
    return section.text();
}

std::string HelpText(const std::string& formFile, int topic)
{
    const std::string file = HelpFileName(formFile);
    if (!isReadableFile(resolvePath(file)))
        return "File " + file + " was not found.";
    if (topic <= 0)
        return "Help is not available for this entry.";
    try {
        SectionReader section(topic);
        if (!forEachFileLine(file, [&](std::string_view line) { return section.take(line); }, kHelpLineMax))
            return "IO error";
        return section.text();
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to show help from " + displayName(resolvePath(file)) + ".";
    }
}

std::string HelpCaption(const TFormDocument& doc, int topic)
{
    for (const TFormElement& e : doc.Elements)
        if (e.HelpNo == topic && topic > 0)
            return e.Descriptor.Caption;
    return "Dialog";
}

} // namespace mvx::forms
