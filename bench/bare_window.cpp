// The yardstick of the start-up benchmark: a bare Qt window with one label,
// started the same way as the program (bench/startup.sh).
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Fereastră Qt goală"));
    label.setWindowTitle(QStringLiteral("Fereastra de referință"));
    label.resize(400, 200);
    label.show();
    return application.exec();
}
