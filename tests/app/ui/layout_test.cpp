// The window's texts stay whole with a font wider than the program's own (as
// where Segoe UI is missing), run at 150 % (QT_SCALE_FACTOR, set by the test)
// and at the smallest size the window allows.
#include "app_fixture.h"

#include "app/ui/symbol_icons.h"
#include "base/ui/style.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QPushButton>

using namespace velamira;

namespace {

class Layout : public AppFixture {
protected:
    void SetUp() override
    {
        // DejaVu Sans is about a sixth wider than Segoe UI.
        for (const char *family : {"Segoe UI", "Segoe UI Semibold"})
            QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"));
        AppFixture::SetUp();
    }

    // Every visible text of the window whose widget is narrower or lower
    // than the text.
    QStringList clipped() const
    {
        QStringList out;
        for (QLabel *l : root->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().isEmpty() || l->wordWrap())
                continue;
            const QFontMetrics fm = l->fontMetrics();
            if (l->contentsRect().width() < fm.horizontalAdvance(l->text()) ||
                l->contentsRect().height() < fm.height())
                out << l->text();
        }
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->text().isEmpty())
                continue;
            if (b->width() < b->minimumSizeHint().width() ||
                b->height() < b->minimumSizeHint().height())
                out << QStringLiteral("%1 (%2 < %3)")
                           .arg(b->text())
                           .arg(b->width())
                           .arg(b->minimumSizeHint().width());
        }
        for (QComboBox *c : root->findChildren<QComboBox *>())
            if (c->isVisible() && c->width() < c->minimumSizeHint().width())
                out << c->currentText();
        return out;
    }
};

} // namespace

TEST_F(Layout, NoTextIsClippedAtTheSmallestWindowWithAWideFont)
{
    ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.5");
    for (const QString &theme : {QStringLiteral("Dark"), QStringLiteral("Light")}) {
        SCOPED_TRACE(theme.toStdString());
        app->themes()._rebuild_with_theme(theme);
        settle();
        // The wide font is the one the window asks for by name (as it is
        // installed: Qt keeps substitutes in lower case), and the one its
        // buttons really get.
        EXPECT_EQ(window_family(QStringLiteral("Segoe UI")), "DejaVu Sans");
        EXPECT_EQ(window_family(QStringLiteral("Consolas")), "DejaVu Sans Mono");
        for (QPushButton *b : root->findChildren<QPushButton *>())
            if (b->isVisible())
                EXPECT_EQ(QFontInfo(b->font()).family(), "DejaVu Sans") << b->text().toStdString();
        root->resize(root->minimumSize());
        settle();
        EXPECT_GE(root->width(), 900);
        EXPECT_EQ(clipped().join(" | ").toStdString(), "")
            << root->width() << " min " << root->minimumWidth();
        // The two titles of the toolbar share one column, wide enough for either.
        const QList<QLabel *> labels = root->findChildren<QLabel *>();
        for (QLabel *l : labels)
            if (l->text() == "Adăugare / Import:" || l->text() == "Export:")
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance("Adăugare / Import:"));
    }
}

// The symbol before a label's words is drawn by the program beside them.
TEST(SymbolLabels, SplitAndDrawnBesideTheWords)
{
    const struct {
        const char *label;
        char32_t symbol;
        const char *rest;
    } cases[] = {
        {"📂  Importă fișier", U'📂', "Importă fișier"},
        {"➕  Adaugă rând", U'➕', "Adaugă rând"},
        {"☀  Light", U'☀', "Light"},
        {"Export:", 0, "Export:"},
        {"→x", 0, "→x"}, // not set apart from the words
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const LabelSymbol split = split_label_symbol(QString::fromUtf8(c.label));
        EXPECT_EQ(split.symbol, c.symbol);
        EXPECT_EQ(split.rest, QString::fromUtf8(c.rest));
    }
    // Every symbol the toolbar and the theme button open with has a drawing.
    for (char32_t symbol : {U'➕', U'📂', U'🌐', U'📍', U'🔄', U'📄', U'💾', U'🌍', U'📁', U'☀', U'🌙'})
        EXPECT_FALSE(symbol_icon(symbol, Qt::black).isNull()) << uint(symbol);
    EXPECT_TRUE(symbol_icon(U'x', Qt::black).isNull());
    // Drawn at the pixel density asked for (150 % here), and greyed when disabled.
    const QIcon folder = symbol_icon(U'📂', Qt::black);
    const QPixmap sharp = folder.pixmap(QSize(16, 16), 1.5);
    EXPECT_EQ(sharp.size(), QSize(24, 24));
    EXPECT_EQ(sharp.devicePixelRatio(), 1.5);
    EXPECT_NE(folder.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage(),
              folder.pixmap(QSize(16, 16), 1.0).toImage());

    // The symbol is drawn beside the text even where a font has it (the
    // emoji font of this system).
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    QPushButton button;
    set_button_label(&button, QStringLiteral("📂  Importă fișier"), font, Qt::black);
    EXPECT_EQ(button.text(), " Importă fișier");
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize().height(), QFontMetrics(font).height());
    // A label without a symbol, or with one the program has no drawing of, stays as it is.
    for (const char *label : {"A  Importă", "→  Importă"}) {
        set_button_label(&button, QString::fromUtf8(label), font, Qt::black);
        EXPECT_EQ(button.text(), QString::fromUtf8(label));
        EXPECT_TRUE(button.icon().isNull());
    }
}
