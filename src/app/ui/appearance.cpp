#include "app/ui/appearance.h"

#include "app/core/qt_romanian.h"
#include "base/theme.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QSettings>
#include <QTranslator>

namespace velamira {

void install_font_substitutions()
{
#if defined(Q_OS_WIN)
    // Windows has the program's own fonts; the stand-ins below are Linux's
    // (and Wine's GDI font engine fails on the colour emoji one). Where one
    // is missing (Wine, a trimmed system), GDI would give every program the
    // substitute the registry names, but Qt's FreeType engine asks no one and
    // falls back to a serif: take the registry's substitute, else Windows'
    // own sans and monospaced fonts, else the free ones.
    const QSettings registry(
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\"
                       "FontSubstitutes"),
        QSettings::NativeFormat);
    for (const QString family : {QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI Semibold"),
                                 QStringLiteral("Consolas")}) {
        QStringList substitutes;
        const QString named = registry.value(family).toString();
        if (!named.isEmpty())
            substitutes << named;
        // Last, the free fonts a Wine prefix sees on its Linux host.
        if (family == QLatin1String("Consolas"))
            substitutes << QStringLiteral("Courier New") << QStringLiteral("Lucida Console")
                        << QStringLiteral("DejaVu Sans Mono");
        else
            substitutes << QStringLiteral("Tahoma") << QStringLiteral("Arial")
                        << QStringLiteral("DejaVu Sans");
        QFont::insertSubstitutions(family, substitutes);
    }
    return;
#endif
    // Noto Sans is about as wide as Segoe UI (DejaVu Sans is much wider and
    // would clip the toolbar). For Consolas both monospaced candidates are
    // equally wide, but only DejaVu Sans Mono draws "→" at the size of its
    // letters.
    // Last come the fonts that draw the two symbols none of those has, ⮟
    // (Noto Sans Symbols2) and ⧉ (Noto Sans Math): named, they are found at
    // once instead of after asking fontconfig about each font installed.
    const QStringList sans = {QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji"),
                              QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols2"),
                              QStringLiteral("Noto Sans Math")};
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), sans);
    QFont::insertSubstitutions(QStringLiteral("Segoe UI Semibold"), sans);
    const QString emoji = QStringLiteral("Noto Color Emoji");
    const QStringList mono = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                              emoji};
    QFont::insertSubstitutions(QStringLiteral("Consolas"), mono);
    // The window names the stand-ins themselves (window_family); the fonts
    // after them still draw what they lack.
    QFont::insertSubstitutions(sans.first(), sans.mid(1));
    QFont::insertSubstitutions(mono.first(), mono.mid(1));
}

void install_translations(QCoreApplication *application)
{
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    // Installed later, looked up first: Qt's own file wins where it exists.
    application->installTranslator(new QtRomanianTranslator(application));
    auto *qt = new QTranslator(application);
    if (qt->load(QLocale(QLocale::Romanian), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application->installTranslator(qt);
    else
        delete qt;
}

void apply_dialog_palette(const Palette &pal)
{
    const QColor bg(pal.BG), panel(pal.PANEL), text(pal.TEXT), dim(pal.TEXT_DIM),
        field(pal.FIELD_BG), accent(pal.TEAL), border(pal.BORDER);
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, field);
        p.setColor(group, QPalette::AlternateBase, panel);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, dim);
        p.setColor(group, QPalette::Button, panel);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, QColor(pal.DANGER));
        p.setColor(group, QPalette::Highlight, accent);
        p.setColor(group, QPalette::HighlightedText, QColor(Theme::ON_TEAL));
        p.setColor(group, QPalette::ToolTipBase, panel);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Link, QColor(pal.TEAL_SOFT));
        p.setColor(group, QPalette::Light, panel.lighter(130));
        p.setColor(group, QPalette::Midlight, panel.lighter(115));
        p.setColor(group, QPalette::Mid, border);
        p.setColor(group, QPalette::Dark, border.darker(130));
        p.setColor(group, QPalette::Shadow, bg.darker(160));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, bg);
    p.setColor(QPalette::Disabled, QPalette::Base, bg);
    p.setColor(QPalette::Disabled, QPalette::Button, bg);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    QApplication::setPalette(p);
}

} // namespace velamira
