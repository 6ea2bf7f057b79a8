// A form on disk with every element kind, the groups hidden and shown, the
// dependent and hidden lists, and the lines the writer must keep apart,
// with the files it names.
#pragma once

#include <string>
#include <vector>

#include "inputforms/formload.h"
#include "tests/inputforms/fakefiles.h"
#include "tests/inputforms/fixedmetrics.h"
#include "tests/support/tempdir.h"

// Each assignment line is followed by the "*|" descriptor line that belongs to it. Lines starting
// "*|#" make up the block for group W that is held out of view. The second line is over 300
// characters long. The LISTA.DAT and FILES.DAT entries point to the list files that the fixture
// writes next to the form.
inline std::vector<std::string> writerFormLines()
{
    return {
        "*QELDAR",
        "* " + std::string(300, 'x') + " longer than 255",
        "*|*Heading",
        "A = 1",
        "*|Alpha|m|ft|0|3.28084|0|100|1",
        "*|<PICTURE> \"Pic\"",
        "B = 2",
        "*|Beta|kg|lb|0|2.20462|0|1000.0|0",
        "C = 3",
        "*|Gamma|-|-|0|1|0|10.00|0",
        "*|*Title|First trial|7",
        "AVERYLONGVARIABLENAME = 1.23456789012345678",
        "*|Long|-|-|0|1|0|1E9|0",
        "*|{Options",
        "*|Show G|G",
        "*|}",
        "*|[G|Group G",
        "D = 4",
        "*|Delta|\xB0" "C|\xB0" "F|17.7777778|1.8|-50|150.0|0",
        "*|]",
        "E = 5",
        "*|Eps|-|-|0|1|0|10|0",
        "*|(Wall",
        "*|Steel|S",
        "*|Wood|W",
        "*|)",
        "*|[S|Steel",
        "UA = 0.05",
        "*|Loss|kW/K|BTU/h.F|0|1895.63|0|1.000|6",
        "*|]",
        "*|#*|[W|Wood",
        "*|#UA = 0.01",
        "*|#*|Loss|kW/K|BTU/h.F|0|1895.63|0|1.000|6",
        "*|#*|]",
        "CH = 10",
        "*|<Choice|LISTA.DAT|1|2|0",
        "DEP = X1",
        "*|<Dep|LISTA.DAT|0|3|0",
        "HID = keep",
        "*|<Hid|LISTA.DAT|-1|2|0",
        "MISS = 99",
        "*|<Miss|LISTA.DAT|1|2|0",
        "ASSIGN winter.txt 5",
        "*|<Weather|FILES.DAT|1|2|0",
        "ASSIGN out.txt 7",
        "*|?Output file|3",
        "*|<APPLINK2 \"Site\" site.htm",
        "F = 6",
        "*|Phi|-|-|0|1|0|10|0|3|notes.txt",
        "END",
    };
}

// On construction, writes the form and every file it names into a fresh temporary folder, then
// loads it. doc and result hold the outcome of the latest read().
struct WriterForm {
    TempDir dir;
    std::string name;
    mvx::forms::TFormDocument doc;
    mvx::forms::TReadResult result;

    explicit WriterForm(const std::string& file = "WRITER.QLD", bool encoded = false)
    {
        // The first line gives the entry count, 3. Two entries share the caption "Same" and differ
        // only in their third fields, X2 and X3. The form's DEP = X1 matches the third field of
        // the first entry.
        dir.write("LISTA.DAT", "3\r\nFirst,10,X1\r\nSame,20,X2\r\nSame,30,X3\r\n");
        dir.write("FILES.DAT", "2\r\nWinter,winter.txt\r\nSummer,summer.txt\r\n");
        // An empty out.txt exists, so the file named by "ASSIGN out.txt 7" is present on disk.
        dir.write("out.txt", "");
        // name keeps the full path that dir.write returns, and read() opens the form by that path.
        // encoded is passed straight to JoinFormLines.
        name = dir.write(file, mvx::forms::JoinFormLines(writerFormLines(), encoded));
        read();
    }
    void read()
    {
        // Clearing the document first means nothing from an earlier read stays in it when read()
        // runs again.
        doc = {};
        // Both folders are the temporary folder, so the form and its list files are looked up in
        // the same place.
        mvx::forms::TDiskFormFiles files(dir.path(), dir.path());
        FixedMetrics metrics;
        result = mvx::forms::ReadForm(name, doc, files, metrics, 1);
    }
    mvx::forms::TFormElement& el(const std::string& label)
    {
        // Matches an element in three ways: by caption, by group name for group kinds, or by a
        // descriptor line starting "*|<label|". The last way finds list elements such as "Choice".
        // The first match in element order wins, and a label that matches nothing throws.
        for (auto& e : doc.Elements)
            if (e.Descriptor.Caption == label || (e.isGroupKind() && e.GroupName == label) ||
                e.DescLine.rfind("*|<" + label + "|", 0) == 0)
                return e;
        throw std::runtime_error("no element " + label);
    }
    int index(const std::string& label)
    {
        // The index is a pointer difference, which works because el returns a reference into
        // doc.Elements, a contiguous vector.
        return static_cast<int>(&el(label) - doc.Elements.data());
    }
};
