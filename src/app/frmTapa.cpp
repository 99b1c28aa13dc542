#include "app/frmTapa.h"

#include "base/AppFolder.h"
#include "base/Installation.h"

#include <QImageReader>
#include <QPainter>

frmTapa::frmTapa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTapa"));
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
}

QString frmTapa::pictureFileFor(int screenWidth)
{
    return QString::fromLatin1(screenWidth <= 640 ? Installation::SmallCoverFile : Installation::LargeCoverFile);
}

void frmTapa::loadPicture(int screenWidth)
{
    file_ = AppFolder::file(pictureFileFor(screenWidth));
    picture_ = QPixmap();
    decodedFor_ = QSize();
    update();
}

const QPixmap& frmTapa::picture() const
{
    // Decoding straight to the shown size spares scaling at every paint.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (file_.isEmpty() || pixels.isEmpty() || pixels == decodedFor_)
        return picture_;
    decodedFor_ = pixels;
    // No extension: the reader tells the format from the content.
    QImageReader reader(file_);
    reader.setDecideFormatFromContent(true);
    reader.setScaledSize(pixels);
    const QImage image = reader.read();
    picture_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    picture_.setDevicePixelRatio(ratio);
    return picture_;
}

void frmTapa::paintEvent(QPaintEvent*)
{
    const QPixmap& shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
}
