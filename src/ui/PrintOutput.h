#pragma once
#include "print/PageSurface.h"
#include "ui/CancelDialog.h"
#include "ui/PrinterSurface.h"

#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrintPreviewWidget;
class QPushButton;

// Where one print command's documents go: a job each on the current
// printer or, with "Archivo PDF" chosen, a PDF file each in the run's
// folder; with the preview on, each document is shown before it goes out.
// Both ways paint through the same surface, so a file is the printed page.
class PrintOutput {
public:
    // docName: the job's title; fileName(document): the PDF's name without
    // folder and extension, document counting from 0 within the command.
    PrintOutput(QString docName, std::function<QString(int document)> fileName);
    ~PrintOutput();
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    // First step of the command: asks for the folder the first time in the
    // run that PDF files are written. false: the command stops (the folder
    // dialog cancelled, or a folder that cannot be written); it was said.
    bool start();

    PageSurface& surface();
    // The job's title, for the documents still to come.
    void setDocName(const QString& docName) { docName_ = docName; }
    bool toPdf() const { return pdf_; }
    // The files written so far, in order.
    const QStringList& files() const { return files_; }
    // Documents that went out (printed or written).
    int documents() const { return target_.documents(); }
    // The line of the command's final message naming the folder of the
    // files; empty when printing.
    QString folderLine() const;

    // The folder the run writes PDF files into; empty until asked.
    static QString runFolder();
    static void setRunFolder(const QString& folder);
    // The folder the question proposes: ~/Documentos/TALVEN when it
    // exists, otherwise the home folder.
    static QString proposedFolder();

private:
    class Preview;
    void configure(QPrinter& printer, int document);

    QString docName_;
    std::function<QString(int)> fileName_;
    bool pdf_;
    QString folder_;
    QStringList files_;
    PrinterSurface target_;
    std::unique_ptr<Preview> preview_;
};

// The preview of one document: Qt's print preview of the page, "&Imprimir"
// goes on, "&Cancelar" (Esc, the close box) stops the print command.
class frmVistaPrevia : public CancelDialog {
    Q_OBJECT
public:
    // paint draws the document on the preview's printer (set up as the
    // destination's page).
    frmVistaPrevia(bool file, std::function<void(QPrinter&)> paint, QWidget* parent = nullptr);

    QPrintPreviewWidget* vista;
    QPushButton* cmdImprimir;
    QPushButton* cmdCancelar;

private:
    QPrinter printer_;
};
