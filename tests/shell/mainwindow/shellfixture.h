// A program directory with a minimal settings file, and document windows
// of any kind for the main window's tests.
#pragma once

#include <string>

#include "shell/mdichild.h"
#include "tests/support/tempdir.h"

// A 5452-byte MVXSHELL.DFT with every field empty: primary units, five
// empty link entries.
std::string MinimalDft();

class FakeChild : public TMdiChild {
public:
    FakeChild(int kind, std::string file, bool canUndo = false)
        : file_(std::move(file)), canUndo_(canUndo)
    {
        Tag = kind;
        setWindowTitle(QString::fromStdString(file_));
    }
    std::string FileName() const override { return file_; }
    bool CanUndo() const override { return canUndo_; }
    bool CloseQuery() override
    {
        ++closeQuestions;
        return allowClose;
    }
    bool allowClose = true;
    int closeQuestions = 0;

private:
    std::string file_;
    bool canUndo_;
};
