#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZARVO Controller [Standalone]"));
    window.resize(1222, 700);
    window.show();
    return application.exec();
}
