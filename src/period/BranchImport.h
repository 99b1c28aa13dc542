#pragma once
#include "ui/CancelDialog.h"
#include "util/BranchFiguresFile.h"
#include "util/Money.h"

#include <QList>
#include <QString>

class Liquidacion;
class QLabel;
class QPushButton;
class QTreeView;

// Branch figures from a payroll file, set against the branch lines of a
// period payment: what would change, and what would not and why.
struct BranchImportPlan {
    struct Figures {
        int empleados = 0;
        Money remuneracion, cuota;
        bool operator==(const Figures&) const = default;
    };
    struct Match {
        int position = 0; // the branch line, from 1 (the grid row)
        int line = 0;     // the file's line
        QString code, domicilio, localidad;
        Figures now, imported;
    };
    struct Unknown {
        int line = 0;
        qint64 code = 0;
    };
    struct Untouched {
        int position = 0;
        QString code, domicilio, localidad;
    };

    BranchFiguresRead file;
    QList<Match> matched;        // in the order of the file
    QList<Unknown> unknown;      // codes that are no branch of the payment
    QList<Untouched> unmentioned; // branch lines the file does not name; they keep their figures
};

namespace BranchImport {

// Sets the file against the payment's branch lines.
BranchImportPlan plan(const BranchFiguresRead& file, Liquidacion& liquidacion);

// Writes the matched figures as typing them into the grid would, with one
// recalculation at the end.
void apply(const BranchImportPlan& plan, Liquidacion& liquidacion);

} // namespace BranchImport

// "Importar Sucursales": the plan, before anything changes. "Aplicar"
// accepts, "Cancelar" (Esc, the close box) rejects.
class BranchImportDialog : public CancelDialog {
    Q_OBJECT
public:
    BranchImportDialog(const BranchImportPlan& plan, const QString& fileName, QWidget* parent = nullptr);

    QLabel* lblResumen;
    // Groups (what will change, unknown codes, unreadable lines, repeated
    // lines, branches not named), each entry a row under its group.
    QTreeView* lvwDetalle;
    QPushButton* cmdAplicar;
    QPushButton* cmdCancelar;
};
