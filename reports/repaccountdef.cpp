/*
 * Adds a month and a node selection to the steps of Tanarepdef_f for accounting reports. The
 * constructor builds both and lays them out among the steps of the base class; collectsteps()
 * writes them into an AnaDefinition, displaysteps() puts them back, and targetchanged() points the
 * node selection at the current server and collector.
 */
#include "repaccountdef.h"

#include "display/nodesel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

using namespace korv;

Trepaccountdef_f::Trepaccountdef_f(QWidget *owner, bool, int winnum)
    : Tanarepdef_f(owner, AnaKind::Accounting, winnum)
{
    setObjectName(QStringLiteral("repaccountdef_f"));
    setWindowTitle(QStringLiteral("Accounting scheduled reports"));
    capsave = windowTitle();
    replist->item(0)->setCheckState(Qt::Checked);

    monthlist = new QComboBox(this);
    monthlist->setObjectName(QStringLiteral("monthlist"));
    monthlist->addItems(anamonthitems());
    monthlist->setCurrentIndex(1);
    auto *ml = new QVBoxLayout;
    ml->addWidget(monthlist);
    ns = new Tnodesel_f(this);
    ns->setObjectName(QStringLiteral("ns"));
    auto *nl = new QVBoxLayout;
    nl->addWidget(ns);

    arrange({{reportstep, orderstep, step(QStringLiteral("3. Month"), ml),
              step(QStringLiteral("4. Node selection"), nl)},
             {serverstep, printerstep, deststep}});
}

void Trepaccountdef_f::targetchanged()
{
    ns->mytserv = targetserv;
    ns->mytcol = mytcol();
}

void Trepaccountdef_f::collectsteps(AnaDefinition &d) const
{
    // A box without a choice has index -1 and is stored as 0, the first month entry.
    d.month = std::max(0, monthlist->currentIndex());
    d.node = ns->selection();
}

void Trepaccountdef_f::displaysteps(const AnaDefinition &d)
{
    monthlist->setCurrentIndex(d.month);
    ns->setselection(d.node);
}
