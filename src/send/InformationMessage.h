#pragma once
#include <QHash>
#include <QList>
#include <QString>

// One branch row of the period window's grid, texts as shown there.
struct BranchRow {
    int idSucursal = 0;      // sucursales.id, for the postcode
    QString codigo;          // column "Código"
    QString sucursal;        // column "Sucursal": address, " - ", locality
    QString empleados;       // column "Empleados"
    QString remuneracion;    // column "Remunerac."
    QString cuotaSindical;   // column "C. Sind."
    QString aPagar2;         // the hidden 2 % to pay column
};

// What the information e-mail is made of, read from the period window.
struct InformationData {
    QString cuit;            // empresas.cuit as stored
    QString mesText;         // the month field's text
    QString anioText;        // the year field's text
    int rectifPosition = 0;  // position of the selected rectification entry
    int rectifNumber = 0;    // 0 original, N for "Rectificativa Nº N"
    QList<BranchRow> rows;   // grid rows before "Totales", in order
    QHash<int, QString> codigosPostales; // sucursales.codpost by branch id
};

struct InformationMessage {
    QString subject;
    QString body;
};

// Subject and "|" body of the federation's e-mail; a row counts when its
// 2 % to pay, rounded to two decimals, is above zero. A branch without a
// postal code in the data gets an empty one.
InformationMessage composeInformation(const InformationData& data);

// The sending step of the print command: sends the message to the current
// federation address and returns the window's Mensaje text.
QString sendInformation(const InformationMessage& message);
