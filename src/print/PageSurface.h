#pragma once
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Where printed pages go: millimetres from the top-left of the printable
// area, text measured with the device's font metrics.
class PageSurface {
public:
    virtual ~PageSurface() = default;

    // Starts a document if none is open (each document is a print job).
    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
    // The device's resolution in dots per inch.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;

    virtual double textWidth(const QString& text, const QFont& font) = 0; // mm
    virtual double lineHeight(const QFont& font) = 0;                     // mm
    // Text with the top-left of its first character at (x, y) mm.
    virtual void text(double x, double y, const QString& text, const QFont& font) = 0;
    // A black line one device pixel wide.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void image(double x, double y, double width, double height, const QImage& picture) = 0;
    // A black rectangle given in device dots from the printable area's corner.
    virtual void fillDots(const QRect& dots) = 0;
};

// Keeps every item for tests, measuring text as a 300 dpi printer does.
class RecordingSurface : public PageSurface {
public:
    struct Item {
        enum Kind { Text, Line, Image, Dots } kind;
        double x = 0, y = 0, x2 = 0, y2 = 0; // Image: x2, y2 are the size
        QString text;
        QString family;
        double size = 0;
        bool bold = false;
        int document = 0;
    };

    explicit RecordingSurface(int dpi = 300);

    void beginDocument() override;
    void endDocument() override;
    int dpiX() const override { return dpi_; }
    int dpiY() const override { return dpi_; }
    double textWidth(const QString& text, const QFont& font) override;
    double lineHeight(const QFont& font) override;
    void text(double x, double y, const QString& text, const QFont& font) override;
    void line(double x1, double y1, double x2, double y2) override;
    void image(double x, double y, double width, double height, const QImage& picture) override;
    void fillDots(const QRect& dots) override;

    QList<Item> items;
    int documents = 0; // ended documents

    // The text items, in order; the first whose text is t.
    QList<Item> texts() const;
    const Item* findText(const QString& t, int occurrence = 0) const;

private:
    QImage metrics_;
    int dpi_;
    bool open_ = false;
};
