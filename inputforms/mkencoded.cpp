// Writes the encoded twin of a plain input-form file: mkencoded PLAIN ENCODED.
#include <cstdio>
#include <string>

#include "inputforms/formfile.h"
#include "platform/core/textlines.h"

int main(int argc, char** argv)
{
    // Exit status is 2 for a wrong argument count, 1 for any read, encode or write failure, and 0
    // on success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkencoded PLAIN ENCODED\n");
        return 2;
    }
    const auto bytes = mvx::readFileBytes(argv[1]);
    if (!bytes) {
        std::fprintf(stderr, "mkencoded: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto lines = mvx::forms::SplitFormLines(*bytes, false);
    // Every line is checked before anything is written, so one line that cannot be encoded leaves
    // ENCODED unwritten.
    for (const std::string& line : lines)
        if (!mvx::forms::CanEncodeLine(line)) {
            std::fprintf(stderr, "mkencoded: a line of %s cannot be encoded: %s\n", argv[1], line.c_str());
            return 1;
        }
    std::string error;
    // The same lines are joined encoded (true), after being split as plain (false).
    if (!mvx::writeFileAtomic(argv[2], mvx::forms::JoinFormLines(lines, true), &error)) {
        std::fprintf(stderr, "mkencoded: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
