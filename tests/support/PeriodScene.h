#pragma once
// The ground every period window test stands on: an upgraded copy of the
// installed database, the dialogs recorder, 10 June 2007 as today and the
// comma locale; all undone when the scene ends.
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "period/frmNuevaLiquid.h"
#include "ui/AppState.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTabWidget>
#include <memory>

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

// The period window of the current company in one of its modes, loaded and
// shown in front on the given tab; nullptr when loading refused.
enum class PeriodMode { New, FromSaved, Consult };
inline std::unique_ptr<frmNuevaLiquid> openPeriodWindow(PeriodMode mode, int id = 0, int tab = 0)
{
    auto w = std::make_unique<frmNuevaLiquid>();
    w->ModoAltaNueva = mode == PeriodMode::New;
    w->ModoAltaVieja = mode == PeriodMode::FromSaved;
    w->ModoConsulta = mode == PeriodMode::Consult;
    w->IdLiquid = mode == PeriodMode::FromSaved ? 0 : id;
    w->IdOldLiquid = id;
    if (!w->load())
        return nullptr;
    TestSupport::showActive(*w);
    if (tab != 0) {
        w->SSTab1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    return w;
}
