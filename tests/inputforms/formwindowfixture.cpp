/*
 * Prepares the input-form tests on a shell window that is shown and exposed. It copies two program
 * data files and the example tank form's files into the fixture's program and data directories. It
 * then offers helpers that open a file and return the form the main window keeps, find an element
 * by its caption, and dump every control as one line of text. elementNamed and C use the same
 * index for doc.Elements and for Controls, so the two lists must stay in step.
 */
#include "tests/inputforms/formwindowfixture.h"

void QeldarFormTest::SetUp()
{
    ShellWindowTest::SetUp();
    // The program files keep their MVXWIN folder: the same relative path is used in the
    // distribution and in the program directory.
    for (const char* f : {"Month1.dat", "Length.dat"})
        prog_.write(std::string("MVXWIN/") + f, readAll(distFile(std::string("MVXWIN/") + f)));
    for (const char* f : {"TANKFORM.QLD", "TANKFORM.QLX", "TANK.BMP", "TANK.TXT", "FLUIDS.DAT", "TANKHOUR.TXT"})
        data_.write(f, readAll(distFile(std::string("examples/") + f)));
    form_ = data_.path() + "/TANKFORM.QLD";
    // The window is sized and shown, and the setup fails unless it is exposed, so later geometry
    // in snapshot comes from a window that has been laid out.
    w_.resize(1000, 900);
    w_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w_));
}

TQELDARForm* QeldarFormTest::Open(const std::string& name)
{
    w_.ReadaFile(name);
    return openForm();
}

int QeldarFormTest::elementNamed(const TQELDARForm& f, const std::string& caption)
{
    for (std::size_t i = 0; i < f.doc.Elements.size(); ++i) {
        const TFormElement& e = f.doc.Elements[i];
        // A group-kind element also matches by its GroupName. The first match in element order
        // wins, so a duplicated caption always finds the earlier element.
        if (e.Descriptor.Caption == caption || (e.isGroupKind() && e.GroupName == caption))
            return static_cast<int>(i);
    }
    // A missing caption records a test failure but still returns 0, so the caller goes on with the
    // first element instead of stopping.
    ADD_FAILURE() << "no element " << caption;
    return 0;
}

const TQELDARForm::TElementControls& QeldarFormTest::C(const TQELDARForm& f, const std::string& caption)
{
    // Indexes Controls with the element's position in doc.Elements, which relies on both being in
    // the same order.
    return f.Controls[static_cast<std::size_t>(elementNamed(f, caption))];
}

std::vector<std::string> QeldarFormTest::snapshot(const TQELDARForm& f)
{
    std::vector<std::string> out;
    auto add = [&](const QWidget* w, const QString& text) {
        // Absent controls add no line, so two forms compare equal only if the same controls exist
        // on both.
        if (!w)
            return;
        const QRect g = f.formGeometry(w);
        // Gives one line per widget with class, form position, size, visibility and text, for
        // example "QLabel 10,20 80x16 shown Depth". The two-argument arg fills both %6 and %7.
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
        // Images and app buttons carry no text, so only their class, place and visibility are
        // compared.
        add(c.Image, "");
        add(c.AppButton, "");
        add(c.Group, c.Group ? c.Group->title() : "");
        // Each item button adds its check state after its text, for example "Steel on" or "Steel
        // off".
        for (const QAbstractButton* b : c.Items)
            add(b, b->text() + (b->isChecked() ? " on" : " off"));
    }
    return out;
}
