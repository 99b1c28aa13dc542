// Draws the program's own pictures (logo, scissors, covers, menu icons) into a folder.
// Run by hand when a drawing changes; the results are kept in resources/.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Every coordinate is a fraction of r, so the shield, bar and lettering scale to any rectangle.
// The callers keep a 60:69 width-to-height box.
void drawLogo(QPainter& p, const QRectF& r)
{
    // A shield with the federation's initial.
    QPainterPath shield;
    // The path starts at the top point, drops to shoulders at 18% and straight sides down to 55%,
    // then two quadratic curves meet at the bottom centre.
    shield.moveTo(r.left() + r.width() * 0.5, r.top());
    shield.lineTo(r.right(), r.top() + r.height() * 0.18);
    shield.lineTo(r.right(), r.top() + r.height() * 0.55);
    shield.quadTo(r.right(), r.bottom() - r.height() * 0.12, r.center().x(), r.bottom());
    shield.quadTo(r.left(), r.bottom() - r.height() * 0.12, r.left(), r.top() + r.height() * 0.55);
    shield.lineTo(r.left(), r.top() + r.height() * 0.18);
    shield.closeSubpath();
    // Pen width scales with the box, so it is 2 px for the 60-wide logo.
    p.setPen(QPen(Qt::black, r.width() / 30.0));
    p.setBrush(Qt::white);
    p.drawPath(shield);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    // Two black rectangles form a T: a crossbar over the middle 64% and a stem 12% wide, centred.
    p.drawRect(QRectF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.25, r.width() * 0.64, r.height() * 0.11));
    p.drawRect(QRectF(r.left() + r.width() * 0.44, r.top() + r.height() * 0.25, r.width() * 0.12, r.height() * 0.5));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    // Text size is floored at 6 px, which only applies when the box is under about 46 px high.
    font.setPixelSize(qMax(6, int(r.height() * 0.13)));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(r.left(), r.top() + r.height() * 0.74, r.width(), r.height() * 0.16), Qt::AlignCenter,
               QStringLiteral("TALVEN"));
}

QImage logo()
{
    // The 66x73 image leaves a 3 px margin at the sides and 2 px at the top and bottom around the
    // 60x69 box.
    QImage img(66, 73, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawLogo(p, QRectF(3, 2, 60, 69));
    return img;
}

// The logo on a transparent square, as the desktop's menu icon.
QImage icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Height takes 96% of the square, width follows the 60:69 ratio, and both are centred. For
    // size 64 this gives 61.44 by about 53.4, offset about 5.3 across and 1.3 down.
    const double height = size * 0.96;
    const double width = height * 60.0 / 69.0;
    drawLogo(p, QRectF((size - width) / 2.0, (size - height) / 2.0, width, height));
    return img;
}

QImage scissors()
{
    QImage img(69, 45, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    // Two rings on the left form the finger holes.
    p.drawEllipse(QRectF(4, 4, 16, 14));
    p.drawEllipse(QRectF(4, 27, 16, 14));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 15), QPointF(64, 34));
    p.drawLine(QPointF(19, 30), QPointF(64, 11));
    p.setBrush(Qt::black);
    // The blade lines cross at about (36.8, 22.5), so this dot lands on the crossing as the pivot.
    p.drawEllipse(QPointF(37, 22.5), 2.5, 2.5);
    return img;
}

QImage cover(int width, int height)
{
    // No fill is needed, because the gradient covers the whole image next.
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0, 48, 112));
    sky.setColorAt(1, QColor(96, 144, 200));
    p.fillRect(img.rect(), sky);
    // Everything is laid out in tenths of the height. For 480 the unit is 48 and the mark is
    // 158x172.
    const double unit = height / 10.0;
    QImage mark(int(unit * 3.3), int(unit * 3.6), QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    {
        QPainter m(&mark);
        m.setRenderHint(QPainter::Antialiasing);
        drawLogo(m, QRectF(2, 2, mark.width() - 4, mark.height() - 4));
    }
    p.drawImage(QPointF((width - mark.width()) / 2.0, unit * 1.2), mark);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setBold(true);
    title.setPixelSize(int(unit * 0.7));
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, unit * 5.3, width, unit), Qt::AlignCenter, QStringLiteral("Sistema de Aportes Sindicales"));
    QFont sub(QStringLiteral("Liberation Sans"));
    sub.setPixelSize(int(unit * 0.38));
    p.setFont(sub);
    p.drawText(QRectF(0, unit * 6.3, width, unit * 0.6), Qt::AlignCenter,
               QStringLiteral("Federación de Trabajadores Asociados"));
    p.drawText(QRectF(0, unit * 6.85, width, unit * 0.6), Qt::AlignCenter,
               QStringLiteral("Libres de las Ventas y Entidades Nacionales"));
    p.drawText(QRectF(0, unit * 8.4, width, unit * 0.6), Qt::AlignCenter, QStringLiteral("www.talven.org.ar"));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication exists so the tool runs without a display. The application object
    // is still needed for font rendering.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or the current directory if none is given.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = logo().save(dir + QStringLiteral("/logo.png"), "PNG");
    // Using &= still runs every later save after one fails, and the failure still shows in the
    // exit status.
    ok &= scissors().save(dir + QStringLiteral("/tijera.png"), "PNG");
    // The file name has no extension, so the format is given explicitly, with 88 as the JPEG
    // quality.
    ok &= cover(640, 480).save(dir + QStringLiteral("/img640"), "JPG", 88);
    ok &= cover(800, 600).save(dir + QStringLiteral("/img800"), "JPG", 88);
    for (int size : {48, 64, 128, 256})
        ok &= icon(size).save(dir + QStringLiteral("/icono%1.png").arg(size), "PNG");
    return ok ? 0 : 1;
}
