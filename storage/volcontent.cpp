/*
 * Shows the files on one volume by building a QUERY CONTENT command from the filter combos and
 * loading the answer into the list. Opening the window fills the node list first, then queries at
 * once if a volume is known; after that a query runs when "Go" is clicked. Both paths end in
 * builddata, which turns the current state of the combos into command options. A node can be
 * handed over before construction through a static member, and it is used for one query only.
 */
#include "storage/volcontent.h"

#include "core/picklists.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "storage/stgaction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace korv {

// The second word is the number and the first decides the sign, so the entries made in the
// constructor must keep the form "First n" or "Last n". Other entries give no option, which leaves
// the query without a limit.
QString contentcount(const QString &entry)
{
    const QString n = entry.section(u' ', 1, 1);
    if (entry.startsWith(u"First "))
        return QStringLiteral(" count=") + n;
    if (entry.startsWith(u"Last "))
        return QStringLiteral(" count=-") + n;
    return {};
}

} // namespace korv

QString Tvolcontent_f::nextnode;

// The exchange empties nextnode while taking it, so a window made later does not inherit the node.
Tvolcontent_f::Tvolcontent_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
    , presetnode(std::exchange(nextnode, {}))
{
    setObjectName(QStringLiteral("volcontent_f"));
    setWindowTitle(QStringLiteral("Volume contents"));
    capsave = windowTitle();
    using korv::ListColumn;
    list = new korv::ListBlock(this, {ListColumn(QStringLiteral("Nodename"), 100),
                                      ListColumn(QStringLiteral("Type"), 50),
                                      ListColumn(QStringLiteral("Filespace name"), 200),
                                      ListColumn(QStringLiteral("FS ID"), 50, -1, {}, 0, false),
                                      ListColumn(QStringLiteral("File name"), 300, -11)},
                               // No top bar, and no "Update now": only "Go" reads the contents again.
                               {}, {}, korv::kNoTopbar | korv::kNoUpdate);
    hg = list->hg;
    const auto combo = [this](const char *name, const QStringList &items) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        return c;
    };
    nodecombo = combo("nodecombo", {});
    typecombo = combo("typecombo", {QStringLiteral("Any"), QStringLiteral("Backup"),
                                    QStringLiteral("Archive"), QStringLiteral("Spacemanaged")});
    QStringList counts;
    for (const char *side : {"First", "Last"})
        for (int n : {5, 25, 100, 250, 500, 1000})
            counts << QStringLiteral("%1 %2").arg(QLatin1String(side)).arg(n);
    counts << QStringLiteral("All (caution !)");
    countcombo = combo("countcombo", counts);
    // Index 1 is "First 25", so the first query stays small.
    countcombo->setCurrentIndex(1);
    damcombo = combo("damcombo", {QStringLiteral("Any"), QStringLiteral("Yes"), QStringLiteral("No")});
    followlink =
        combo("followlink", {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Justlinks")});
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            builddata();
    });
    auto *filters = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{nodecombo, typecombo, countcombo, damcombo, followlink, gobut})
        filters->addWidget(w);
    filters->addStretch(1);
    list->layout->insertLayout(0, filters);
    Loaded();
}

void Tvolcontent_f::localformshow()
{
    // A volume set by the opener wins; the window's initial selection is only the fallback.
    if (volume.isEmpty())
        volume = initselect;
    korv::fillcombo(nodecombo, [this](QStringList &l) {
        return listnodes(l, QStringLiteral("All nodes"), QString(), mytcol(), mytserv());
    });
    nodecombo->setCurrentIndex(0);
}

void Tvolcontent_f::buildcontent()
{
    if (!volume.isEmpty())
        builddata();
}

void Tvolcontent_f::builddata()
{
    capsave = QStringLiteral("Volume contents for ") + volume;
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    hg->sortedgrid = false;
    // A node missing from the list gives -1, which max turns into entry 0, "All nodes". Clearing
    // the preset lets the next "Go" follow the user's own choice.
    if (!presetnode.isEmpty()) {
        nodecombo->setCurrentIndex(std::max(0, nodecombo->findText(presetnode)));
        presetnode.clear();
    }
    // Without a usable volume word no query is sent and the list is shown as it stands.
    const korv::FsWord vol = korv::filespaceword(volume);
    if (vol.text.isEmpty()) {
        list->show();
        return;
    }
    // With the volume word VOL1, node N1 and the other filters untouched this becomes "q cont VOL1
    // node=N1 t=Any da=Any count=25". Entry 0 of the node list adds no node option.
    QString cmd = QStringLiteral("q cont ") + vol.text;
    if (nodecombo->currentIndex() > 0)
        cmd += QStringLiteral(" node=") + nodecombo->currentText();
    cmd += QStringLiteral(" t=") + typecombo->currentText() + QStringLiteral(" da=") +
           damcombo->currentText() + korv::contentcount(countcombo->currentText());
    // Where this check fails the option is left out, and the followlink choice has no effect.
    if (checkvers(713))
        cmd += QStringLiteral(" followlinks=") + followlink->currentText();
    // Sent as a select: the collector answers it as a table of five cells.
    list->report(scope, mydocmd(u'S', cmd, {}, {}, {}, korv::Receiver::of(g)));
    list->show();
}
