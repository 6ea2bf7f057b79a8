// The frame a benchmark opens document windows for: an MDI area whose host
// asks nothing of a shell.
#pragma once

#include <QCoreApplication>
#include <QMdiArea>
#include <string>
#include <vector>

#include "shell/mdihost.h"
#include "shell/shellstate.h"

namespace bench {

class TBenchHost : public TMdiHost {
public:
    TBenchHost() : TMdiHost(new QMdiArea)
    {
        area()->resize(1000, 800);
        area()->show();
        QCoreApplication::processEvents();
    }
    QMdiArea* frame() const { return area(); }
    void UpdateMenu() override {}
    void ReadaFile(const std::string&) override {}
    TCompiling* progressBox() const override { return nullptr; }
    TSetupDlg* setupDialog() const override { return nullptr; }
    bool RunProgramOK(const std::vector<std::string>&) override { return false; }
    TShellState& state() override { return state_; }

private:
    TShellState state_;
};

// One host for the run, made on first use; it lives until the process ends.
inline TBenchHost& Host()
{
    static auto* host = new TBenchHost;
    return *host;
}

} // namespace bench
