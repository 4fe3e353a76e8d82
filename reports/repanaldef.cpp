/*
 * Adds library, node and VM selections, a time range and an output format to the steps of
 * Tanarepdef_f for analysis reports. collectsteps() turns the widgets into an AnaDefinition and
 * displaysteps() does the reverse, both using kAnaDays to translate between list position and
 * stored value. targetchanged() gives the selections the new server and collector and reloads the
 * libraries.
 */
#include "repanaldef.h"

#include "core/picklists.h"
#include "display/nodesel.h"
#include "display/vmsel.h"
#include "reports/repui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace korv;

Trepanaldef_f::Trepanaldef_f(QWidget *owner, bool, int winnum)
    : Tanarepdef_f(owner, AnaKind::Analysis, winnum)
{
    setObjectName(QStringLiteral("repanaldef_f"));
    setWindowTitle(QStringLiteral("Analysis based scheduled reports"));
    capsave = windowTitle();

    selcrit = new QTabWidget(this);
    selcrit->setObjectName(QStringLiteral("selcrit"));
    sellibr = new QComboBox(selcrit);
    sellibr->setObjectName(QStringLiteral("sellibr"));
    // The entry for all libraries has to stay at index 0, since collectsteps() reads index 0 as no
    // particular library.
    sellibr->addItem(QString::fromLatin1(kAllLibraries));
    ns = new Tnodesel_f(selcrit);
    ns->setObjectName(QStringLiteral("ns"));
    vmsel = new Tvmsel_f(selcrit);
    vmsel->setObjectName(QStringLiteral("vmsel"));
    selcrit->addTab(sellibr, QStringLiteral("Library"));
    selcrit->addTab(ns, QStringLiteral("Node"));
    selcrit->addTab(vmsel, QStringLiteral("VM"));
    auto *sc = new QVBoxLayout;
    sc->addWidget(selcrit);

    daylist = new QComboBox(this);
    daylist->setObjectName(QStringLiteral("daylist"));
    daylist->addItems(anadayitems());
    daylist->setCurrentIndex(daylist->count() - 1);
    auto *tr = new QHBoxLayout;
    tr->addWidget(new QLabel(QStringLiteral("Last"), this));
    tr->addWidget(daylist, 1);

    graphsonly = new QRadioButton(QStringLiteral("Graphs only"), this);
    graphsonly->setObjectName(QStringLiteral("graphsonly"));
    graphstext = new QRadioButton(QStringLiteral("Graphs and text"), this);
    graphstext->setObjectName(QStringLiteral("graphstext"));
    repchoice(this, {graphsonly, graphstext});
    graphsonly->setChecked(true);
    auto *of = new QVBoxLayout;
    of->addWidget(graphsonly);
    of->addWidget(graphstext);

    arrange({{reportstep, step(QStringLiteral("2. Selection criterias"), sc), orderstep},
             {step(QStringLiteral("4. Time range"), tr), step(QStringLiteral("5. Output format"), of),
              printerstep},
             {serverstep, deststep}});
}

void Trepanaldef_f::targetchanged()
{
    ns->mytserv = targetserv;
    ns->mytcol = mytcol();
    vmsel->mytserv = targetserv;
    vmsel->mytcol = mytcol();
    fillcombo(sellibr, [this](QStringList &l) {
        return listlibraries(l, QString::fromLatin1(kAllLibraries), mytcol(), targetserv);
    });
    // Whatever the fill left in the box, the all-libraries entry must come first before index 0 is
    // selected.
    if (sellibr->findText(QString::fromLatin1(kAllLibraries)) != 0)
        sellibr->insertItem(0, QString::fromLatin1(kAllLibraries));
    sellibr->setCurrentIndex(0);
}

void Trepanaldef_f::collectsteps(AnaDefinition &d) const
{
    // The text counts only above index 0; index -1, a box without a choice, also means all
    // libraries.
    d.lib = sellibr->currentIndex() > 0 ? sellibr->currentText() : QString::fromLatin1(kAllLibraries);
    d.node = ns->selection();
    d.vm = vmsel->selection();
    // The clamp turns -1, no choice, into the first entry and holds an index past the end on the
    // last one. The list items and kAnaDays must stay in the same order.
    d.date1 = kAnaDays[size_t(std::clamp(daylist->currentIndex(), 0, int(kAnaDays.size()) - 1))];
    d.format = graphstext->isChecked() ? 1 : 0;
}

void Trepanaldef_f::displaysteps(const AnaDefinition &d)
{
    // A library that is not in the list for the target server falls back to all libraries.
    const int lib = sellibr->findText(d.lib);
    sellibr->setCurrentIndex(lib >= 0 ? lib : 0);
    if (!d.node.isEmpty())
        ns->setselection(d.node);
    // A stored text, even an empty one, comes back as it was.
    vmsel->setselection(d.vm);
    // A stored value that kAnaDays does not hold selects the last entry, the same as in a new
    // window.
    const auto it = std::find(kAnaDays.begin(), kAnaDays.end(), d.date1);
    daylist->setCurrentIndex(it == kAnaDays.end() ? daylist->count() - 1 : int(it - kAnaDays.begin()));
    (d.format != 0 ? graphstext : graphsonly)->setChecked(true);
}
