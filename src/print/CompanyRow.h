#pragma once
#include <QString>

// The columns of a company's empresas row that the printed forms use.
struct CompanyRow {
    QString cuit, razonsocial;
    bool fisica = false;
    QString calle, numero, dpto, piso, oficina, codpost, localidad, codprov;

    // "select * from empresas where id = " the id; an empty row when absent.
    static CompanyRow load(int id);
    // The slip's address: every column and fixed part, empty columns adding nothing.
    QString address() const;
};
