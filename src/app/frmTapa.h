#pragma once
#include <QPixmap>
#include <QWidget>

// The cover: one picture stretched over the main window's client area.
class frmTapa : public QWidget {
    Q_OBJECT
public:
    explicit frmTapa(QWidget* parent = nullptr);

    // "img640" up to 640 pixels of screen width, "img800" above.
    static QString pictureFileFor(int screenWidth);

    // Loads the picture for this screen width; a missing or unreadable file
    // leaves the cover empty.
    void loadPicture(int screenWidth);
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
