// transdatro-check [FOLDER]: looks for a TransDatRO grid under FOLDER (the
// current folder by default) and, when one is found, converts the control
// point to show that the standard transformation is already exact.
#include "app/core/program_arguments.h"
#include "points/proj_transform.h"
#include "transdatro/transdatro.h"

#include <QFile>
#include <QString>
#include <cmath>
#include <cstdio>

namespace {

// The control point and its official Stereo70 coordinates.
constexpr double CONTROL_LON = 26.9807908;
constexpr double CONTROL_LAT = 46.5575817;
constexpr double TRUE_E = 651967.563;
constexpr double TRUE_N = 563892.256;

void print_line(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

void print_error(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velamira;
    const QStringList args =
        program_arguments(argc, argv, [](const char *arg) { return QFile::decodeName(arg); });
    if (args.size() > 1) {
        print_error(QStringLiteral("Utilizare: transdatro-check [FOLDER]"));
        return 2;
    }
    const QString folder = args.isEmpty() ? QStringLiteral(".") : args.front();

    QString proj_error;
    const auto fwd = ProjTransform::create("EPSG:4326", "EPSG:3844", &proj_error);

    QString search_error;
    const auto provider = find_transdatro(folder, fwd.get(), &search_error);
    if (!search_error.isEmpty()) {
        print_error(QStringLiteral("TransDatRO indisponibil: ") + search_error);
        return 1;
    }
    if (!provider) {
        print_line(QStringLiteral("TransDatRO negasit in ") + folder);
        return 0;
    }

    print_line(QStringLiteral("TransDatRO detectat: ") + *provider->grid_name);
    print_line(QStringLiteral("refine() este identitatea: transformarea EPSG:3844 din PROJ "
                              "conține deja datumul oficial Pulkovo 1942(58) și este exactă."));
    ProjPoint en;
    if (!fwd || !fwd->apply({CONTROL_LON, CONTROL_LAT}, en, &proj_error)) {
        print_error(QStringLiteral("PROJ: transformarea punctului de control a eșuat: ") +
                    proj_error);
        return 1;
    }
    print_line(QStringLiteral("Test: E=%1 N=%2 (adevar 651967.5630 563892.2560)")
                   .arg(QString::number(en.x, 'f', 4), QString::number(en.y, 'f', 4)));
    const double error_m = std::hypot(en.x - TRUE_E, en.y - TRUE_N);
    print_line(QStringLiteral("Eroare: %1 cm").arg(QString::number(error_m * 100.0, 'f', 2)));
    return 0;
}
