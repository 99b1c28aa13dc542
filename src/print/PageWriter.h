#pragma once
#include "util/Money.h"

#include <QFont>
#include <QImage>
#include <QString>

class PageSurface;

// The heading face of the reports. No free face is metric-compatible with
// Arial Black, and a silent fallback differs from machine to machine: this
// one is installed with the program (fonts-liberation).
inline constexpr char ReportHeadingFont[] = "Liberation Sans";

// The page model of the printed forms: a current position in millimetres
// that stays on the line after an item or moves to a new line, amounts
// right-aligned by their printed width, lines, boxes and pictures.
class PageWriter {
public:
    explicit PageWriter(PageSurface& surface);

    PageSurface& surface() { return surface_; }

    void setFont(const QString& family, double points, bool bold = false);
    void setSize(double points);
    void setBold(bool bold);
    const QFont& font() const { return font_; }

    double x() const { return x_; }
    double y() const { return y_; }
    void at(double x, double y);
    void setX(double x) { x_ = x; }
    void setY(double y) { y_ = y; }

    // Prints text at the current position; then stays on the line or goes
    // to a new line.
    void print(const QString& text, bool newLine = false);
    void newLine();                        // also an empty line
    void emptyLines(int count) { for (int i = 0; i < count; ++i) newLine(); }
    double textWidth(const QString& text); // mm, in the font in effect

    // The prefix and the amount formatted "0.00", placed at right minus the
    // width of the formatted number: numbers aligned at one x end together.
    void amountRight(double right, Money amount, bool newLine = true, const QString& prefix = QStringLiteral("$ "));

    void line(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2);
    // A picture at its pixel size on the screen (96 pixels an inch).
    void imageNatural(double x, double y, const QImage& picture);
    void imageScaled(double x, double y, double width, double height, const QImage& picture);

    // Throws PrintError when the printer does not take the document.
    void endDocument();
    // Ends the document after a failure that is being reported; the printer
    // failing to take it is not reported a second time.
    void endAfterError();

private:
    PageSurface& surface_;
    QFont font_;
    double x_ = 0;
    double y_ = 0;
};
