#pragma once
#include <QList>
#include <QString>

class PageWriter;

struct CategoryRow {
    QString codigo;
    QString descripcion;
};

// The printed list of activity categories: 53 rows a page, each page its
// own document. A failure ends the document being printed and stops.
void imprimirRubros(PageWriter& page, const QList<CategoryRow>& rows);

// The rows in the chosen order: by code, or by description.
QList<CategoryRow> leerRubros(bool byCode);
