// The yardsticks of the start-up benchmark: a bare Qt window with one label,
// started the same way as the program (bench/startup.sh). With --measured
// the label is sized from its text before it shows, as every window laid out
// from its texts must be: the fonts are then set up before the window
// appears instead of before its first frame.
#include <QApplication>
#include <QLabel>
#include <cstring>

int main(int argc, char **argv)
{
    const bool measured = argc > 1 && std::strcmp(argv[1], "--measured") == 0;
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Fereastră Qt goală"));
    label.setWindowTitle(measured ? QStringLiteral("Fereastra măsurată")
                                  : QStringLiteral("Fereastra de referință"));
    label.resize(measured ? label.sizeHint().expandedTo(QSize(400, 200)) : QSize(400, 200));
    label.show();
    return application.exec();
}
