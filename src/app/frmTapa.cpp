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
    // No extension: the reader tells the format from the content.
    QImageReader reader(AppFolder::file(pictureFileFor(screenWidth)));
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    picture_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    update();
}

void frmTapa::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}
