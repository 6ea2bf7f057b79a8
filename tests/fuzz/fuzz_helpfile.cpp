// Element help files: the section of a help number, whatever the bytes.
// It reads the same with LF as with CR LF line ends, a section added at
// the end leaves it as it was, and a topic the file lacks is found once a
// section of its own is added.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "inputforms/formhelp.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace mvx::forms;

namespace {

constexpr const char* kMissing = "Help is not available for this topic";

// The numbers to look up: none, the edges, and the first few after "=",
// so that the fuzzer can steer the topic.
std::vector<int> topicsToTry(std::string_view bytes)
{
    std::vector<int> topics{0, 1, 12, -1, 2147483647};
    for (std::size_t at = bytes.find('='); at != std::string_view::npos && topics.size() < 9;
         at = bytes.find('=', at + 1)) {
        std::size_t i = at + 1;
        while (i < bytes.size() && bytes[i] == ' ')
            ++i;
        long long n = 0;
        std::size_t digits = 0;
        for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && digits < 10; ++i, ++digits)
            n = n * 10 + (bytes[i] - '0');
        if (digits > 0 && n <= 2147483647)
            topics.push_back(static_cast<int>(n));
    }
    return topics;
}

std::string withLfEnds(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            out += bytes[i];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::text(data, size);
    const std::string lf = withLfEnds(bytes);
    // An ended last line, so that nothing is added to the last section.
    const std::string ended = std::string(bytes) + (bytes.empty() || bytes.back() == '\n' ? "" : "\r\n");
    for (const int topic : topicsToTry(bytes)) {
        const std::string text = HelpSection(bytes, topic);
        FUZZ_CHECK(text.size() <= size || text == kMissing);
        // A CR before CR LF is part of its line, which LF ends cannot hold.
        if (bytes.find("\r\r\n") == std::string_view::npos)
            FUZZ_CHECK(HelpSection(lf, topic) == text);

        const int other = topic == 7 ? 8 : 7;
        FUZZ_CHECK(HelpSection(ended + ".TOPIC=" + std::to_string(other) + "\r\nOther\r\n", topic) == text);

        if (topic > 0 && text == kMissing && bytes.find(kMissing) == std::string_view::npos) {
            const std::string own = ended + ".topic = " + std::to_string(topic) + "\r\nFirst\r\njoined\r\n indented\r\n";
            FUZZ_CHECK(HelpSection(own, topic) == "First joined\n indented");
        }
    }
    return 0;
}
