#include "app/frmTapa.h"

#include "base/AppFolder.h"
#include "base/Installation.h"

#include <QImageReader>
#include <QPainter>

namespace {

// The file has no extension: the reader tries JPEG, the format shipped,
// and otherwise tells the format from the content.
std::future<QImage> readInBackground(const QString& file)
{
    return std::async(std::launch::async, [file] { return QImageReader(file, "jpeg").read(); });
}

struct Prefetched {
    QString file;
    std::future<QImage> image;
};

Prefetched& prefetched()
{
    static Prefetched early;
    return early;
}

} // namespace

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

void frmTapa::prefetch(int screenWidth)
{
    const QString file = AppFolder::installedFile(pictureFileFor(screenWidth));
    prefetched() = {file, readInBackground(file)};
}

void frmTapa::loadPicture(int screenWidth)
{
    file_ = AppFolder::installedFile(pictureFileFor(screenWidth));
    source_ = QImage();
    picture_ = QPixmap();
    decodedFor_ = QSize();
    // Decoded on a helper thread while the rest of the main window is built
    // (since the start-up's beginning when it asked for this file); the first
    // paint takes the result.
    Prefetched& early = prefetched();
    decoding_ = early.image.valid() && early.file == file_ ? std::move(early.image) : readInBackground(file_);
    update();
}

const QPixmap& frmTapa::picture() const
{
    // Stretched once to the shown size, so that painting only copies pixels.
    if (decoding_.valid())
        source_ = decoding_.get();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (file_.isEmpty() || pixels.isEmpty() || pixels == decodedFor_)
        return picture_;
    decodedFor_ = pixels;
    const QImage& source = source_;
    if (source.isNull()) {
        picture_ = QPixmap();
        return picture_;
    }
    QImage shown = source;
    if (source.size() != pixels) {
        // One bilinear pass: several times faster than QImageReader::setScaledSize,
        // which decodes and then smooth-scales in a second, slower pass.
        shown = QImage(pixels, source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (source.hasAlphaChannel())
            shown.fill(Qt::transparent);
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), pixels), source);
    }
    picture_ = QPixmap::fromImage(std::move(shown));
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
