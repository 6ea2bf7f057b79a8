// The example form's files in a program and a data directory, the started
// shell, and helpers to reach a form's controls by their captions.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "inputforms/qeldarform.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogscript.h"
#include "tests/support/shellfixture.h"

namespace script = mvx::ui::script;
using script::Answer;
using script::DialogKind;
using namespace mvx::forms;

inline std::string readAll(const std::string& path)
{
    return mvx::readFileBytes(path).value_or(std::string());
}

inline QRect toQRect(const TRect& r)
{
    return {r.Left, r.Top, r.Width, r.Height};
}

class QeldarFormTest : public ShellWindowTest {
protected:
    void SetUp() override;

    TQELDARForm* Open(const std::string& name);
    // The one open input form the main window keeps.
    TQELDARForm* openForm() { return qobject_cast<TQELDARForm*>(w_.state().QELDARForm.data()); }
    static int elementNamed(const TQELDARForm& f, const std::string& caption);
    static const TQELDARForm::TElementControls& C(const TQELDARForm& f, const std::string& caption);
    // Every control's place and text, for comparing two windows.
    static std::vector<std::string> snapshot(const TQELDARForm& f);

    std::string form_;
};
