// Opening a large input form: forms of 8 000 and 16 000 number fields,
// each read into its laid-out document (the reading, no window) and
// opened in the shell as the user opens it (File/Open: the reading and
// the window's construction).  Prints the median of three runs of each
// and the window's share, the opening less the reading; wall-clock and,
// beside it, the process's CPU time (the machine may be shared).
//
//   form_bench [program directory [fields ...]]
#include <QApplication>
#include <QMdiSubWindow>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "inputforms/formload.h"
#include "inputforms/formmetrics.h"
#include "inputforms/qeldarform.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/globals.h"
#include "shell/lib1.h"
#include "app/mainwindow.h"

namespace {

std::string FormText(int fields)
{
    std::string text = "*QELDAR\r\n";
    for (int i = 1; i <= fields; ++i) {
        const std::string n = std::to_string(i);
        text += "X" + n + " = " + n + ".5\r\n";
        text += "*|Field " + n + "|m|ft|0|3.28084|0|1.0000E+06|0\r\n";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuSeconds(std::clock_t since)
{
    return double(std::clock() - since) / CLOCKS_PER_SEC;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string dist = argc > 1 ? argv[1] : MVX_DIST_DIR_PATH;
    char pattern[] = "/tmp/form_bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::fprintf(stderr, "form_bench: no temporary folder\n");
        return 1;
    }
    const std::string dir = made;

    Globals::ProgramDir = UpperStr(dist);
    TMVXSHELLFORM w;
    if (!w.FormCreate()) {
        std::fprintf(stderr, "form_bench: the shell did not start from %s\n", dist.c_str());
        return 1;
    }
    w.resize(1200, 900);
    w.show();

    std::printf("%8s %12s %12s %12s %12s %12s\n", "fields", "reading s", "opening s", "window s", "reading cpu",
                "opening cpu");
    std::vector<int> sizes = {8000, 16000};
    if (argc > 2)
        sizes.assign(1, std::atoi(argv[2]));
    for (const int fields : sizes) {
        const std::string form = dir + "/LARGE" + std::to_string(fields) + ".QLD";
        mvx::writeFileAtomic(form, FormText(fields));
        std::vector<double> reading, opening, readingCpu, openingCpu;
        for (int run = 0; run < 3; ++run) {
            {
                mvx::forms::TFormDocument doc;
                mvx::forms::TDiskFormFiles files(dir, dist);
                mvx::forms::TQtFormMetrics metrics;
                const auto t0 = std::chrono::steady_clock::now();
                const std::clock_t c0 = std::clock();
                const auto r = mvx::forms::ReadForm(form, doc, files, metrics, 1);
                reading.push_back(Seconds(t0));
                readingCpu.push_back(CpuSeconds(c0));
                if (r.Status != mvx::forms::TReadStatus::Ok || doc.Elements.size() != std::size_t(fields)) {
                    std::fprintf(stderr, "form_bench: the form of %d fields did not read\n", fields);
                    return 1;
                }
            }
            const auto t0 = std::chrono::steady_clock::now();
            const std::clock_t c0 = std::clock();
            w.ReadaFile(form);
            QApplication::processEvents();
            opening.push_back(Seconds(t0));
            openingCpu.push_back(CpuSeconds(c0));
            if (!QELDARForm || QELDARForm->Controls.size() != std::size_t(fields)) {
                std::fprintf(stderr, "form_bench: the form of %d fields did not open\n", fields);
                return 1;
            }
            QELDARForm->subWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const double read = Median(reading), open = Median(opening);
        std::printf("%8d %12.3f %12.3f %12.3f %12.3f %12.3f\n", fields, read, open, open - read, Median(readingCpu),
                    Median(openingCpu));
    }
    for (const int fields : sizes)
        mvx::removeFile(dir + "/LARGE" + std::to_string(fields) + ".QLD");
    ::rmdir(dir.c_str());
    return 0;
}
