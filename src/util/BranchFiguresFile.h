#pragma once
#include "util/Money.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

// A payroll program's file of branch figures, one line per branch: code,
// employees, remuneration, cuota sindical. Read the way Argentine
// spreadsheets write it; every line that is not taken is told with its
// number and why.
struct BranchFigureLine {
    int line = 0;   // from 1, as a text editor counts
    qint64 code = 0;
    int empleados = 0;
    Money remuneracion, cuota;
};

struct BranchFigureProblem {
    int line = 0;
    QString reason;
};

// A line whose code a later line repeats: the later line is taken.
struct BranchFigureRepeat {
    int line = 0;
    qint64 code = 0;
    int keptLine = 0;
};

struct BranchFiguresRead {
    QString encoding;
    QChar separator;
    QChar decimal;       // ',' or '.'
    bool header = false; // the first line names the columns
    QList<BranchFigureLine> lines;      // one per code, its last line, in the order of the file
    QList<BranchFigureProblem> bad;     // in the order of the file
    QList<BranchFigureRepeat> repeated; // in the order of the file
    QString error; // set when the file as a whole cannot be read; then nothing else is
};

BranchFiguresRead readBranchFigures(const QByteArray& bytes);
