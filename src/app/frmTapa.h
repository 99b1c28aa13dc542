#pragma once
#include <QImage>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::future<QImage> decoding_; // the file being read, until the first paint takes it
    QImage source_;                // the picture as read
};
