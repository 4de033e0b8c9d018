// transdatro-check [FOLDER]: looks for a TransDatRO grid under FOLDER (the
// current folder by default) and, when one is found, reads it and converts
// ANCPI's check point P1 with the official transformation on it.
#include "base/program_arguments.h"
#include "transdatro/transdatro.h"

#include <QFile>
#include <QString>
#include <cmath>
#include <cstdio>

namespace {

// ANCPI's check point P1: ETRS89 47°42′56.40000″ N, 22°28′31.99998″ E, and
// its official Stereo70 coordinates.
constexpr double P1_LAT = 47 + 42 / 60.0 + 56.40000 / 3600.0;
// The divisors are written as 60.0 and 3600.0 because 28 / 60 in integers would be 0 and lose the
// minutes. Here 22 + 0.4666667 + 0.0088889 gives about 22.4755556 degrees.
constexpr double P1_LON = 22 + 28 / 60.0 + 31.99998 / 3600.0;
constexpr double TRUE_E = 310723.518;
constexpr double TRUE_N = 693771.731;

void print_line(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

void print_error(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

} // namespace

// Exit codes: 2 for wrong usage, 1 when the search, the grid or the transformation fails, 0 when
// no grid is found or the check has run.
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

    QString search_error;
    const auto provider = find_transdatro(folder, &search_error);
    // The error text is tested before the provider, so a search that failed exits with 1, while a
    // search that simply found nothing falls through to the next test and exits with 0.
    if (!search_error.isEmpty()) {
        print_error(QStringLiteral("TransDatRO indisponibil: ") + search_error);
        return 1;
    }
    if (!provider) {
        print_line(QStringLiteral("TransDatRO negasit in ") + folder);
        return 0;
    }

    print_line(QStringLiteral("TransDatRO detectat: ") + *provider->grid_name);
    QString grid_error;
    if (!provider->load_grid(&grid_error)) {
        print_line(QStringLiteral("Grila nu poate fi folosită: ") + grid_error);
        return 1;
    }
    print_line(QStringLiteral("Se aplică transformarea oficială ANCPI (TransDatRO 4.08) cu "
                              "această grilă: stereografică pe GRS80, Helmert 2D și corecțiile "
                              "grilei."));
    ProjPoint en;
    QString point_error;
    // Longitude goes in first, as x, and the result follows the same order: en.x is the easting
    // and en.y the northing.
    if (!provider->official->forward({P1_LON, P1_LAT}, en, &point_error)) {
        print_line(QStringLiteral("Punctul de control P1 nu poate fi transformat: ") + point_error);
        return 1;
    }
    print_line(QStringLiteral("Test: E=%1 N=%2 (adevar 310723.5180 693771.7310)")
                   .arg(QString::number(en.x, 'f', 4), QString::number(en.y, 'f', 4)));
    // Straight distance in the plane, in metres: 3 mm off in E and 4 mm off in N give 0.005 m,
    // printed as 0.50 cm. The figure is only printed; it does not change the exit code.
    const double error_m = std::hypot(en.x - TRUE_E, en.y - TRUE_N);
    print_line(QStringLiteral("Eroare: %1 cm").arg(QString::number(error_m * 100.0, 'f', 2)));
    return 0;
}
