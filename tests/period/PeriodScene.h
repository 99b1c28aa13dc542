#pragma once
// The ground every period window test stands on: an upgraded copy of the
// installed database, the dialogs recorder, 10 June 2007 as today and the
// comma locale; all undone when the scene ends.
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "ui/AppState.h"

#include <QLocale>

class PeriodScene {
public:
    PeriodScene()
    {
        Database::open();
        Global::ActualizarEstructura();
        Clock::setToday(QDate(2007, 6, 10));
        QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    }
    ~PeriodScene()
    {
        Clock::setToday(QDate());
        QLocale::setDefault(QLocale::c());
        Global::EmpresaActual = 0;
        Global::NombreEmpresaActual.clear();
    }
    PeriodScene(const PeriodScene&) = delete;
    PeriodScene& operator=(const PeriodScene&) = delete;

private:
    TestSupport::AppFolderFixture folder_; // before the database opens, closed after the recorder
public:
    RecordingDialogs dialogs;
};
