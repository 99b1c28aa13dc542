#include "app/frmTapa.h"

#include "base/AppFolder.h"
#include "base/HelperThread.h"
#include "base/Installation.h"

#include <QImageReader>
#include <QPainter>

namespace {

// The file has no extension: the reader tries JPEG, the format shipped,
// and otherwise tells the format from the content.
std::future<QImage> readInBackground(const QString& file)
{
    return HelperThread::post([file] { return QImageReader(file, "jpeg").read(); });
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
    const QString file = AppFolder::installedFile(pictureFileFor(screenWidth));
    source_ = QImage();
    // Decoded on the helper thread while the rest of the main window is
    // built (since the start-up's beginning when it asked for this file); the
    // first paint takes the result.
    Prefetched& early = prefetched();
    decoding_ = early.image.valid() && early.file == file ? std::move(early.image) : readInBackground(file);
    update();
}

void frmTapa::paintEvent(QPaintEvent*)
{
    if (decoding_.valid())
        source_ = decoding_.get();
    if (source_.isNull())
        return;
    // Stretched while painting, only over the part being painted: a
    // stretched copy would first fill a whole screen's worth of new memory.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), source_);
}
