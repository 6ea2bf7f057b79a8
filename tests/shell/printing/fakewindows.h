// Document windows that print like the real kinds: a listing-like window
// of numbered lines in its own font, and a plot that asks for its height.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <functional>
#include <vector>

#include "shell/mdichild.h"
#include "shell/printdlg.h"
#include "shell/printing.h"

// Prints `lines` lines "<name> <n>", one per PrintLineHeight, in `font`.
class FakeListing : public TMdiChild {
public:
    FakeListing(TShellHost& host, int kind, const QString& caption, int lines, QFont font = QFont("Courier New", 12))
        : TMdiChild(host, kind), lines_(lines), font_(std::move(font))
    {
        setWindowTitle(caption);
    }
    void Print(Printu::TPrintJob& job) override
    {
        ++printed;
        startY = job.state().CurrentY;
        if (duringPrint)
            duringPrint(job);
        QPainter* c = job.canvas();
        c->setFont(font_);
        for (int n = 1; n <= lines_; ++n) {
            c->drawText(job.state().LeftMargin, job.state().CurrentY + c->fontMetrics().ascent(), Line(n));
            job.printNewLine(job.state().PrintLineHeight);
        }
    }
    QString Line(int n) const { return windowTitle() + " " + QString::number(n); }

    int printed = 0;
    int startY = -1;
    std::function<void(Printu::TPrintJob&)> duringPrint;

private:
    int lines_;
    QFont font_;
};

// Prints its caption and advances by its height.
class FakePlot : public TMdiChild {
public:
    FakePlot(TShellHost& host, const QString& caption, int height) : TMdiChild(host, wkPlot), height_(height)
    {
        setWindowTitle(caption);
    }
    bool printsWholePage() const override { return true; }
    int PrintHeight(const Printu::TPrintJob&) override { return height_; }
    void Print(Printu::TPrintJob& job) override
    {
        startY = job.state().CurrentY;
        startPage = job.state().Page;
        job.canvas()->drawText(job.state().LeftMargin, job.state().CurrentY + 50, windowTitle());
        job.printNewLine(height_);
    }
    int startY = -1;
    int startPage = 0;

private:
    int height_;
};
