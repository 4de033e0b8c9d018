#include "app/ui/window.h"

#include "base/resources.h"
#include "base/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>

#if defined(Q_OS_WIN)
#include <shobjidl.h>
#endif

namespace velamira {

void set_app_icon(QWidget *root)
{
#if defined(Q_OS_WIN)
    // The taskbar groups the program under its own identity and icon.
    SetCurrentProcessExplicitAppUserModelID(L"VelaMira.Convertor.WGS84Stereo70");
    if (const auto ico = find_resource({QStringLiteral("velamira.ico")})) {
        const QIcon from_ico(*ico);
        if (!from_ico.isNull()) {
            root->setWindowIcon(from_ico);
            return;
        }
    }
#endif
    // Elsewhere, or without a usable .ico file, the PNG images serve.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const auto path = find_resource({QStringLiteral("icon_%1.png").arg(size)});
        if (!path)
            continue;
        QPixmap image;
        if (image.load(*path))
            icon.addPixmap(image);
    }
    if (icon.isNull())
        return;
    root->setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
}

WindowGeometry centred_geometry(int sw, int sh, int w, int h)
{
    w = std::min(w, sw - 40);
    h = std::min(h, sh - 80);
    const int x = std::max(0, (sw - w) / 2);
    const int y = std::max(0, (sh - h) / 2 - 20);
    return {x, y, w, h};
}

void _center_window(QWidget *root, int w, int h)
{
    QApplication::processEvents();
    QScreen *screen = root->screen() ? root->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const WindowGeometry g = centred_geometry(area.width(), area.height(), w, h);
    // The minimum size still holds when the clamped size is smaller.
    root->resize(std::max(g.w, root->minimumWidth()), std::max(g.h, root->minimumHeight()));
    root->move(area.x() + g.x, area.y() + g.y);
}

namespace {

constexpr const char *WINDOW_ROLE_PROPERTY = "velamira_window_role";

// Qt gives a plain QWidget the role of a client area, whatever it holds.
QAccessibleInterface *window_accessible(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType() || !object->property(WINDOW_ROLE_PROPERTY).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

} // namespace

void give_window_role(QWidget *root)
{
    root->setProperty(WINDOW_ROLE_PROPERTY, true);
    QAccessible::installFactory(window_accessible); // once: a second install is ignored
}

namespace {

// A style sheet draws an arrow only from an image: a small triangle in the
// given colour, drawn once per colour into a folder that lives as long as
// the program.
QString arrow_image(bool up, const QString &color)
{
    static QTemporaryDir dir;
    const QString path =
        dir.filePath(QStringLiteral("arrow_%1_%2.png").arg(up ? "up" : "down", color.mid(1)));
    if (!QFileInfo::exists(path)) {
        QImage image(9, 6, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(color));
        const QPolygonF triangle =
            up ? QPolygonF({{0, 6}, {9, 6}, {4.5, 0.5}}) : QPolygonF({{0, 0}, {9, 0}, {4.5, 5.5}});
        painter.drawPolygon(triangle);
        painter.end();
        image.save(path);
    }
    return path;
}

} // namespace

void style_scrollbars(const Palette &pal)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    qApp->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: %1; border: 1px solid %1; width: 14px;"
            " margin: 14px 0 14px 0; }"
            "QScrollBar::handle:vertical { background: %2; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {"
            " background: %1; height: 14px; subcontrol-origin: margin; }"
            "QScrollBar::add-line:vertical { subcontrol-position: bottom; }"
            "QScrollBar::sub-line:vertical { subcontrol-position: top; }"
            "QScrollBar::up-arrow:vertical { image: url(%3); width: 9px; height: 6px; }"
            "QScrollBar::down-arrow:vertical { image: url(%4); width: 9px; height: 6px; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
            " background: none; }")
            .arg(pal.PANEL, pal.BROWN, arrow_image(true, pal.TEXT), arrow_image(false, pal.TEXT)));
}

} // namespace velamira
