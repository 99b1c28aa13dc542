#pragma once
#include <QString>
#include <exception>
#include <functional>

// A failure while a form is being printed: a number and a description.
class PrintError : public std::exception {
public:
    // The printer could not start, take or submit a document.
    static constexpr int Printer = 482;

    PrintError(int number, QString description) : number_(number), description_(std::move(description)) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "print error"; }

private:
    int number_;
    QString description_;
};

// The user stopped the print command (a preview or a question cancelled):
// nothing more is printed or sent.
class PrintCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "print cancelled"; }
};

// What the print command's message says when it was cancelled.
inline constexpr char PrintCancelledText[] = "Impresión cancelada.";

class Money;
class PageWriter;

// An amount as a window shows it, for printing; a text that is not a number
// is a print error (13).
Money printedAmount(const QString& text);

// The print error message of the payment windows; the period window's
// first line ends in a blank, the acts window's does not.
void showPrintError(bool periodWindow, int number, const QString& description);

// A print command's printing. When it fails (a print or data error), the
// document being printed is ended, so what was printed so far comes out, the
// print error message is shown and false is returned: the command confirms
// "impresa" only after true. A cancelled command says "Impresión cancelada."
// and returns false.
bool printOrReport(PageWriter& page, bool periodWindow, const std::function<void()>& print);

// The same, telling a cancelled command apart and leaving its message to the
// caller (an error is reported as above).
enum class PrintOutcome { Printed, Failed, Cancelled };
PrintOutcome printOutcome(PageWriter& page, bool periodWindow, const std::function<void()>& print);

// A payment window's message for a cancelled print command: the save that
// the command did before printing is said, never hidden.
QString cancelledMessage(bool saveVisible, bool saved);
