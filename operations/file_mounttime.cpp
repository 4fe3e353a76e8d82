#include "operations/file_mounttime.h"

#include "operations/file_sesanal.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"

#include <QVBoxLayout>

Tfile_mounttime_f::Tfile_mounttime_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("file_mounttime_f"));
    setWindowTitle(QStringLiteral("Mount timing from support data collected"));
    capsave = windowTitle();
    mg = new korv::ChartWidget(this);
    mg->setObjectName(QStringLiteral("mg"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(mg);
    addchart(mg);
    resize(900, 500);
    Loaded();
}

void Tfile_mounttime_f::buildcontent()
{
    korv::BuildScope scope(*this);
    analysis = korv::analysemounts(korv::supportrows(true), plat::toTDateTime(korv::clock().now()));
    mg->setmodel(analysis.empty ? korv::ChartModel{} : korv::ganttmodel(analysis.bars, QString()));
}
