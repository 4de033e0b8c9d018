// Draws the VelaMira icon, a survey marker (a circle with a sighting cross)
// on the Dark palette, as icon_{size}.png and velamira.ico in the folder given.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>

namespace {

QImage draw_icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first; the corners outside the rounded
    // square stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn in a 64 by 64 grid and scaled: at size 16 the factor is 0.25, so
    // the ring's pen of 5 units is 1.25 pixels wide.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1d1a17"));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor("#46c2b0"), 5));
    p.drawEllipse(QPointF(32, 32), 17, 17);
    p.setPen(QPen(QColor("#c89b6e"), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 8), QPointF(32, 56));
    p.drawLine(QPointF(8, 32), QPointF(56, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#46c2b0"));
    p.drawEllipse(QPointF(32, 32), 4, 4);
    return image;
}

QByteArray png_bytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The .ico format stores its numbers with the low byte first, whatever the machine's own order.
void put16(QByteArray &out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 2);
}

void put32(QByteArray &out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 4);
}

// An .ico file whose entries are PNG images (sizes up to 256).
QByteArray ico_bytes(const QList<QByteArray> &pngs, const QList<int> &sizes)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(pngs.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: with six images,
    // at 6 + 16 * 6 = 102.
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (int i = 0; i < pngs.size(); ++i) {
        // Width and height have one byte each, so 256 does not fit and is written as 0.
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(pngs[i].size()));
        put32(out, offset);
        offset += quint32(pngs[i].size());
    }
    // The images must follow in the order of the entries, since the offsets were summed in that
    // order.
    for (const QByteArray &png : pngs)
        out.append(png);
    return out;
}

// A short write counts as failure, and the flush brings out errors on buffered data before the
// result is returned.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QList<QByteArray> ico_pngs;
    QList<int> ico_sizes;
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const QByteArray png = png_bytes(draw_icon(size));
        if (!write(dir.filePath(QStringLiteral("icon_%1.png").arg(size)), png))
            return 1;
        // The 512 image is saved as a PNG only, because an .ico entry cannot state a size above
        // 256.
        if (size <= 256) {
            ico_pngs << png;
            ico_sizes << size;
        }
    }
    return write(dir.filePath(QStringLiteral("velamira.ico")), ico_bytes(ico_pngs, ico_sizes)) ? 0
                                                                                               : 1;
}
