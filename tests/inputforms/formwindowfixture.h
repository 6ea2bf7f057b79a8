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
#include "tests/shell/mainwindow/shellfixture.h"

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
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        const std::string dist = std::getenv("MVX_DIST_DIR");
        for (const char* f : {"Month1.dat", "Length.dat"})
            prog_.write(std::string("MVXWIN/") + f, readAll(dist + "/MVXWIN/" + f));
        for (const char* f : {"TANKFORM.QLD", "TANKFORM.QLX", "TANK.BMP", "TANK.TXT", "FLUIDS.DAT", "TANKHOUR.TXT"})
            data_.write(f, readAll(dist + "/examples/" + f));
        form_ = data_.path() + "/TANKFORM.QLD";
        w_.resize(1000, 900);
        w_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w_));
    }

    TQELDARForm* Open(const std::string& name)
    {
        w_.ReadaFile(name);
        return QELDARForm.data();
    }

    std::vector<TMdiChild*> OfKind(int kind)
    {
        std::vector<TMdiChild*> out;
        for (TMdiChild* c : w_.mdiChildren())
            if (c->Tag() == kind)
                out.push_back(c);
        return out;
    }

    static int ElementNamed(const TQELDARForm& f, const std::string& caption)
    {
        for (std::size_t i = 0; i < f.Doc.Elements.size(); ++i) {
            const TFormElement& e = f.Doc.Elements[i];
            if (e.Descriptor.Caption == caption || (e.IsGroupKind() && e.GroupName == caption))
                return static_cast<int>(i);
        }
        ADD_FAILURE() << "no element " << caption;
        return 0;
    }

    static const TQELDARForm::TElementControls& C(const TQELDARForm& f, const std::string& caption)
    {
        return f.Controls[static_cast<std::size_t>(ElementNamed(f, caption))];
    }

    // Every control's place and text, for comparing two windows.
    static std::vector<std::string> Snapshot(const TQELDARForm& f)
    {
        std::vector<std::string> out;
        auto add = [&](const QWidget* w, const QString& text) {
            if (!w)
                return;
            const QRect g = w->geometry();
            out.push_back(QString("%1 %2,%3 %4x%5 %6 %7")
                              .arg(w->metaObject()->className())
                              .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                              .arg(w->isHidden() ? "hidden" : "shown", text)
                              .toStdString());
        };
        for (const auto& c : f.Controls) {
            add(c.Descriptor, c.Descriptor ? c.Descriptor->text() : "");
            add(c.UnitsLabel, c.UnitsLabel ? c.UnitsLabel->text() : "");
            add(c.Edit, c.Edit ? c.Edit->text() : "");
            add(c.ListField, c.ListField ? c.ListField->currentText() : "");
            add(c.FileField, c.FileField ? c.FileField->text() : "");
            add(c.Image, "");
            add(c.AppButton, "");
            add(c.Group, c.Group ? c.Group->title() : "");
            for (const QAbstractButton* b : c.Items)
                add(b, b->text() + (b->isChecked() ? " on" : " off"));
        }
        return out;
    }

    std::string form_;
};
