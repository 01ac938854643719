#include "private_home.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSpontaneKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Synthesized key events set the application's modifier state as a real
// keyboard would, and a click with Shift still held toggles a selection
// instead of replacing it. A test that ends with a modifier still down
// would hand it to whichever test runs next: each test starts with none.
class ReleaseHeldModifiers : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget receiver;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&release);
        QApplication::instance()->notify(&receiver, &release);
    }
};

} // namespace

// Tests that touch Qt get one QApplication for the whole executable; widgets
// render offscreen unless a platform is chosen explicitly.
int main(int argc, char* argv[])
{
    const zarvo::test::PrivateHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseHeldModifiers);
    return RUN_ALL_TESTS();
}
