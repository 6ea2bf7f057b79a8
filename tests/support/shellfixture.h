// A program directory with a minimal settings file, and document windows
// of any kind for the main window's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "shell/mdichild.h"
#include "tests/support/distdir.h"
#include "tests/support/tempdir.h"

// A 5452-byte MVXSHELL.DFT with every field empty: primary units, five
// empty link entries.
std::string MinimalDft();

// A 2 x 1 24-bit bitmap file.
std::string TinyBmp();

// A started main window whose program directory holds a minimal settings
// file; the shared state and the current directory are put back after.
class ShellWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The run host a run starts answers its dialogs with `answers` (lines
    // of a dialog script) and logs them to hostLogFile(); TearDown clears
    // both.
    void hostAnswers(const std::string& answers);
    std::string hostLogFile() const { return host_.file("host-log"); }
    std::string hostLog() const;
    // Calculate and Run Table start the program directory's run host.
    void useDistRunHost();
    // The main window's children of one kind, in the area's order.
    QList<TMdiChild*> ofKind(int kind) const;

    TempDir prog_, data_, host_;
    std::string savedDir_;
    TMVXSHELLFORM w_;
};

// The same, with the program directory's run host for Calculate and Run
// Table.
class DistRunHostTest : public ShellWindowTest {
protected:
    void SetUp() override;

    const std::string dist_ = distDir();
};

class FakeChild : public TMdiChild {
public:
    FakeChild(TShellHost& host, int kind, std::string file, bool canUndo = false)
        : TMdiChild(host, kind), file_(std::move(file)), canUndo_(canUndo)
    {
        setWindowTitle(QString::fromStdString(file_));
    }
    std::string FileName() const override { return file_; }
    bool canUndo() const override { return canUndo_; }
    // A fake of a document kind stands for a window holding edits.
    bool holdsEdits() const override { return isEditor() || Tag() == wkInputForm || Tag() == wkTable; }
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
