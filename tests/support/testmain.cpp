// Test main: one QApplication for the whole run, and dialogs scripted so
// that a dialog a test did not expect fails that test instead of blocking.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/dialogscript.h"
#include "platform/ui/fonts.h"

namespace {

class ScriptListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        mvx::ui::script::begin();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        const std::size_t left = mvx::ui::script::pending();
        mvx::ui::script::end();
        if (left != 0)
            ADD_FAILURE() << left << " scripted dialog answer(s) were never used";
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Where the sources are.
    setenv("MVX_SOURCE_DIR", MVX_SOURCE_DIR_PATH, 0);
    // The tests print to files they read back: a print queue the machine
    // happens to have must neither become their default printer nor take
    // their jobs.  No scheduler answers at this address.
    setenv("CUPS_SERVER", "/nonexistent/mvxtest-cups.sock", 1);
    QApplication app(argc, argv);
    // The faces the system names, as the programs map them at start-up.
    mvx::ui::installFontSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    mvx::ui::script::setUnexpectedHandler([](const mvx::ui::script::Shown& s, const std::string& why) {
        ADD_FAILURE() << "unexpected dialog (" << mvx::ui::script::kindName(s.kind) << "): " << why
                      << " [caption: " << s.caption << "] [text: " << s.text << "]";
    });
    testing::UnitTest::GetInstance()->listeners().Append(new ScriptListener);
    return RUN_ALL_TESTS();
}
