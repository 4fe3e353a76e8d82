/*
 * Draws the tape mounts of the loaded support data as a Gantt chart by passing its rows through
 * analysemounts and the resulting bars to fillgantt.
 */
#include "operations/file_mounttime.h"

#include "display/export.h"
#include "operations/file_sesanal.h"
#include "operations/tsmsupportshow.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/clock.h"

#include <QVBoxLayout>

Tfile_mounttime_f::Tfile_mounttime_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("file_mounttime_f"));
    setWindowTitle(QStringLiteral("Mount timing from support data collected"));
    capsave = windowTitle();
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(mg);
    resize(900, 500);
    Loaded();
}

// Each build replaces the whole analysis, with the current time handed in as a TDateTime. A read
// failure is reported but does not stop the build, so the chart is still redrawn, if need be as
// empty.
void Tfile_mounttime_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The data set analysed, or the list of sets, could not be read: the analysis is of nothing.
    scope.take(korv::supportunread());
    analysis = korv::analysemounts(korv::supportrows(true), plat::toTDateTime(korv::clock().now()));
    korv::fillgantt(*mg, analysis.bars, analysis.first, analysis.last, analysis.empty);
}

void Tfile_mounttime_f::print()
{
    mg->print();
}
