/*
 * Holds the fixed Romanian texts of the program's help and turns one of them into text ready to
 * show. The constants are UTF-8 literals with placeholders in braces; help_text decodes the one it
 * is given, fills in the site address and the version, and returns a new string. The literals stay
 * as they are and the compiled pattern is all that is kept between calls, so calls can come in any
 * order and a changed setting shows in the next one.
 */
#include "app/core/help_texts.h"

#include <QRegularExpression>

namespace velamira {

// The compiler joins the quoted pieces with nothing between them, so each line break has to be
// written as \n; without it two lines would run together. Quotation marks inside the text are „
// and ”, which need no escaping, while a plain one would end the literal. A const at namespace
// scope is private to its file by default; the extern declaration in the header included above is
// what lets other files link to it.
const char *const README_TEXT =
    "VelaMira · Convertor de coordonate WGS84 ↔ Stereo70\n"
    "═══════════════════════════════════════════════════════\n"
    "\n"
    "CE FACE APLICAȚIA\n"
    "  Convertește coordonate între WGS84 (GPS, Google Maps) și sistemul național\n"
    "  Stereografic 1970 (EPSG:3844), în ambele sensuri, cu precizia oficială ANCPI.\n"
    "  Exportă TXT, DXF (puncte în stilul TopoLT) și KML/KMZ și poate importa\n"
    "  proiecte KML/KMZ întregi.\n"
    "\n"
    "DIRECȚIA DE CONVERSIE\n"
    "  Direcția se alege în partea de sus a ferestrei, iar capetele de coloană se\n"
    "  schimbă odată cu ea. Pentru WGS84 → Stereo70 introduci latitudinea și\n"
    "  longitudinea; pentru Stereo70 → WGS84, estul (X) și nordul (Y).\n"
    "\n"
    "CUM INTRODUCI PUNCTE\n"
    "  1. „Adaugă rând”: un rând gol, pe care îl completezi de mână.\n"
    "  2. „Adaugă din Google Maps”: copiezi în Google Maps locația punctului, fie\n"
    "     cu clic dreapta pe punct și clic pe coordonatele afișate, fie copiind\n"
    "     linkul locației (se ia pinul exact din link, nu centrul hărții).\n"
    "  3. Caseta „Lipește mai multe coordonate aici”: lipești o listă întreagă,\n"
    "     câte un punct pe linie, apoi apeși „Descoperă și adaugă pe rânduri”.\n"
    "  4. „Importă fișier”: un fișier .txt sau .csv.\n"
    "  5. „Adaugă din KML/KMZ”: un proiect Google Earth KML/KMZ cu puncte,\n"
    "     polilinii și poligoane, care poate fi trecut și direct în DXF.\n"
    "\n"
    "PRECIZIA\n"
    "  Transformarea folosește EPSG:3844 (datumul oficial Pulkovo 1942/58) și\n"
    "  este exactă sub un centimetru.\n"
    "  Atenție: coordonatele din Google Maps au doar 6 zecimale, adică o\n"
    "  incertitudine de circa 0,2 m. Este o limită a hărții, nu a programului.\n"
    "  Ia coordonata cu clic dreapta pe punct, nu din bara de adrese: latitudinea\n"
    "  și longitudinea de acolo sunt ale centrului hărții.\n"
    "\n"
    "EXPORT\n"
    "  TXT: nume, X, Y, Z și, opțional, descrierea; sau CSV, cu un rând de antet.\n"
    "  DXF: fiecare punct este un bloc „PUNCT” cu atributele DENPCT (nume),\n"
    "  COTA (Z) și COD, ca punctele din TopoLT. Atributele sunt invizibile pe\n"
    "  desen (se văd doar în editorul de atribute al programului CAD), iar\n"
    "  marcajul, un cerc cu cruce de vizare, se vede. La deschidere, desenul\n"
    "  este încadrat pe puncte.\n"
    "  KML/KMZ: pentru Google Earth.\n"
    "  „Deschide folder” deschide folderul ultimului fișier salvat.\n"
    "\n"
    "PROFILE\n"
    "  Setările se salvează ca profil din meniul „Fișier”. Pot exista mai multe\n"
    "  profiluri, iar profilul implicit se încarcă la pornire (direcția,\n"
    "  TransDatRO, tema).\n"
    "\n"
    "TEMĂ\n"
    "  Meniul „Temă” sau butonul din dreapta sus comută între Dark și Light,\n"
    "  fără să se piardă datele introduse.\n"
    "\n"
    "© 2026 VelaMira · Toate drepturile rezervate · {site}";

// The address stands alone on the last line, so an empty one leaves the text ending in a blank
// line.
const char *const COPYRIGHT_TEXT =
    "VelaMira\n"
    "\n"
    "© 2026 VelaMira. Toate drepturile rezervate.\n"
    "Software-ul și elementele sale grafice (pictogramele, numele și identitatea\n"
    "vizuală) aparțin autorului. Nu pot fi copiate, modificate sau distribuite\n"
    "fără acordul său scris.\n"
    "\n"
    "Mulțumiri și condiții de folosire:\n"
    "  • PROJ, biblioteca pentru transformarea coordonatelor, folosită în\n"
    "    condițiile licenței MIT.\n"
    "  • Qt, biblioteca interfeței grafice, folosită în condițiile licenței\n"
    "    GNU LGPL, versiunea 3.\n"
    "  • Desenele DXF sunt scrise de codul propriu al programului, după\n"
    "    descrierea publică a formatului DXF, fără biblioteci externe.\n"
    "  • Sistemul de referință EPSG:3844 (Stereografic 1970,\n"
    "    datum Pulkovo 1942/58) provine din registrul EPSG și este folosit\n"
    "    în condițiile acestuia.\n"
    "  • Grilele TransDatRO sunt proprietatea ANCPI și sunt folosite în\n"
    "    condițiile stabilite de ANCPI; programul doar verifică prezența lor.\n"
    "\n"
    "{site}";

// Of the three texts, this one alone contains {version}. Placeholders are matched letter by
// letter, so their spelling must agree with help_text.
const char *const ABOUT_TEXT = "VelaMira · Convertor WGS84 ↔ Stereo70\n"
                               "Versiunea {version}\n"
                               "\n"
                               "Software topografic pentru conversia de coordonate între WGS84 și\n"
                               "Stereografic 1970 (EPSG:3844), cu precizie oficială ANCPI.\n"
                               "\n"
                               "Export TXT · DXF (stil TopoLT) · KML/KMZ\n"
                               "Import fișiere și proiecte KML/KMZ.\n"
                               "\n"
                               "Dezvoltat pentru fluxul de lucru topografic românesc.\n"
                               "Selvaro, România.\n"
                               "\n"
                               "© 2026 VelaMira · Toate drepturile rezervate.\n"
                               "{site}";

QString help_text(const char *text, const QString &site_address, const QString &version)
{
    // Compiled on the first call and then reused. The pattern is tied to the start and needs the
    // :// itself: velamira.ro/app has no match and stays whole, and a :// further along, after a
    // slash or a question mark, is left alone.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    QString address = site_address;
    address.remove(scheme);
    // The replacements work on the decoded copy, and a placeholder the text lacks is simply not
    // found. The address goes in first, so {version} inside it would be filled in too, while
    // {site} inside the version stays.
    return QString::fromUtf8(text)
        .replace(QLatin1String("{site}"), address)
        .replace(QLatin1String("{version}"), version);
}

} // namespace velamira
