#pragma once
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <future>

// The cover: one picture stretched over the main window's client area.
class frmTapa : public QWidget {
    Q_OBJECT
public:
    explicit frmTapa(QWidget* parent = nullptr);

    // "img640" up to 640 pixels of screen width, "img800" above.
    static QString pictureFileFor(int screenWidth);

    // Starts reading the picture for this screen width before any cover
    // exists; the first cover that loads the same file takes it.
    static void prefetch(int screenWidth);
    // Chooses the picture for this screen width; a missing or unreadable file
    // leaves the cover empty.
    void loadPicture(int screenWidth);
    // The picture stretched to the cover's present size, made once per size.
    const QPixmap& picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString file_;
    mutable std::future<QImage> decoding_; // the file being read, until the first paint takes it
    mutable QImage source_;                // the picture as read
    mutable QPixmap picture_;
    mutable QSize decodedFor_; // the size picture_ was made for, empty when none
};
