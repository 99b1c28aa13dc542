#pragma once
#include <QString>
#include <exception>

// A failure while a form is being printed: a number and a description.
class PrintError : public std::exception {
public:
    PrintError(int number, QString description) : number_(number), description_(std::move(description)) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "print error"; }

private:
    int number_;
    QString description_;
};

class Money;

// An amount as a window shows it, for printing; a text that is not a number
// is a print error (13).
Money importeImpreso(const QString& text);

// The print error message of the payment windows; the period window's
// first line ends in a blank, the acts window's does not.
void mostrarErrorImpresion(bool periodWindow, int number, const QString& description);
