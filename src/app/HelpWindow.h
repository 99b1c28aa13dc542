#pragma once
#include <QWidget>

class QTextBrowser;

// The program's help: the pages shipped in the application folder.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);

    // Opens the help at its default topic.
    void showTopic(const QString& entryFile);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
