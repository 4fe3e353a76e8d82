/*
 * Shows the nodes and client schedules of one policy domain side by side and offers one button
 * that defines or deletes the association of the chosen pair. buildcontent reads the association
 * triples and the domains, then dlistClick fills both lists for the chosen domain. A change of
 * selection ends in setbutton, which redraws the marks and derives caption and command from
 * assoclist, seldom, selnode and selsch. dynbutClick sends the command and reads the associations
 * again, so the display follows the server. While assocread is false the button stays disabled.
 */
#include "clients/association.h"

#include "core/flatbutton.h"
#include "core/picklists.h"
#include "core/topbar.h"
#include "display/tcolor.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <utility>

namespace korv {

// The triple is looked up in the order domain, schedule, node, the order loadassoc stores. With
// {"STD", "DAILY", "N1"} in the set the command is "del assoc STD DAILY N1", without it "def assoc
// STD DAILY N1".
AssocAction assocaction(const AssocSet &assoc, const QString &domain, const QString &schedule,
                        const QString &node)
{
    const QString objects = domain + u' ' + schedule + u' ' + node;
    if (assoc.contains({domain, schedule, node}))
        return {QStringLiteral("Delete the association between ") + node + QStringLiteral(" and ") + schedule,
                QStringLiteral("del assoc ") + objects};
    return {QStringLiteral("Define an association between ") + node + QStringLiteral(" and ") + schedule,
            QStringLiteral("def assoc ") + objects};
}

} // namespace korv

namespace {

// The 15-pixel mark of an associated item: a filled circle of the colour, or nothing.
QIcon mark(uint32_t bgr)
{
    // The pixmap is filled transparent first, so colour 0 yields an empty icon of the same size
    // and item texts stay aligned. The circle of 11 pixels at offset 2 leaves a margin of 2 on
    // each side.
    QPixmap p(15, 15);
    p.fill(Qt::transparent);
    if (bgr != 0) {
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(korv::tcolor(bgr));
        painter.drawEllipse(2, 2, 11, 11);
    }
    return QIcon(p);
}

// The byte order is blue, green, red: 0x8080FF has its full byte in red.
constexpr uint32_t kLightRed = 0x8080FF;
constexpr uint32_t kLightGreen = 0x80FF80;

QListWidget *listbox(QWidget *parent, const char *name, uint32_t selected)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setIconSize(QSize(15, 15));
    l->setStyleSheet(QStringLiteral("QListWidget { background: white; color: black; }"
                                    "QListWidget::item:selected { background: %1; color: black; }")
                         .arg(korv::tcolor(selected).name()));
    return l;
}

// The rows of a select (each with all its columns, those with an empty first cell left out);
// the request's result, complete when the server answered. No rows is an answer; a failed read
// is told by the window and leaves rows empty.
korv::RequestResult selectrows(Tjform *w, const QString &select, QList<QStringList> &rows)
{
    rows.clear();
    plat::StringGrid g;
    korv::RequestResult r = w->mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(g));
    // An incomplete reply is reported here, so callers need no message of their own. loadassoc
    // alone looks at the result, since the button depends on it.
    if (!r.complete()) {
        w->tellreadfailure(r);
        return r;
    }
    // None found: the server's "no match" message is no row.
    for (int i = 0; !r.nomatch && i < std::min(r.count, g.rowCount()); ++i) {
        QStringList row;
        for (int c = 0; c < g.colCount(); ++c)
            row << g.cell(c, i);
        if (!row.value(0).isEmpty())
            rows << row;
    }
    return r;
}

} // namespace

Tassociation_f::Tassociation_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("association_f"));
    setWindowTitle(QStringLiteral("Associations"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);
    tb = new Ttopbar_f(this);
    tb->disableprintandsavebut();
    col->addWidget(tb);
    auto *grid = new QGridLayout;
    col->addLayout(grid, 1);
    dlist = listbox(this, "dlist", 0xC0C0C0);
    // A list's selection colour is the mark colour of the other list: the chosen node is light
    // red, as are the marks on its schedules, and the chosen schedule is light green, as are the
    // marks on its nodes.
    nlist = listbox(this, "nlist", kLightRed);
    slist = listbox(this, "slist", kLightGreen);
    grid->addWidget(new QLabel(QStringLiteral("Domain"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Node"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Schedule"), this), 0, 2);
    grid->addWidget(dlist, 1, 0);
    grid->addWidget(nlist, 1, 1);
    grid->addWidget(slist, 1, 2);
    dynbut = new TButton(QString(), this);
    dynbut->setObjectName(QStringLiteral("dynbut"));
    dynbut->setEnabled(false);
    col->addWidget(dynbut);
    // currentRowChanged also fires when code changes the row, which is why the fill routines block
    // the signals and call the handlers themselves.
    connect(dlist, &QListWidget::currentRowChanged, this, [this] { dlistClick(); });
    connect(nlist, &QListWidget::currentRowChanged, this, [this] { nlistClick(); });
    connect(slist, &QListWidget::currentRowChanged, this, [this] { slistClick(); });
    connect(dynbut, &QPushButton::clicked, this, [this] { dynbutClick(); });
    Loaded();
}

void Tassociation_f::loadassoc()
{
    // The set is emptied before the read, so a failed read leaves no stale pairs behind. The
    // column order of the select must stay domain, schedule, node, because assocaction and
    // drawmarks build their lookup keys that way.
    assoclist.clear();
    QList<QStringList> rows;
    assocread =
        selectrows(this, QStringLiteral("select domain_name,schedule_name,node_name from associations"), rows)
            .complete();
    for (const QStringList &r : rows)
        assoclist.insert({r.value(0), r.value(1), r.value(2)});
}

void Tassociation_f::buildcontent()
{
    korv::BuildScope scope(*this);
    loadassoc();
    QStringList domains;
    listdomains(domains, QString(), mytcol(), mytserv());
    {
        // Without the blocker, clearing a filled list would run dlistClick in the middle of the
        // rebuild, with its requests to the server.
        const QSignalBlocker quiet(dlist);
        dlist->clear();
        dlist->addItems(domains);
    }
    if (dlist->count() > 0) {
        const QSignalBlocker quiet(dlist);
        dlist->setCurrentRow(0);
    }
    // Called once by hand because the signals were blocked. It also runs without any domain and
    // then empties both lists and the button.
    dlistClick();
}

// Refills both lists for the current domain. The blockers last until the method returns, so
// choosing the first rows triggers nothing, and the two handlers at the end take over the
// selection.
void Tassociation_f::dlistClick()
{
    const QListWidgetItem *d = dlist->currentItem();
    seldom = d ? d->text() : QString();
    const QSignalBlocker quietn(nlist), quiets(slist);
    nlist->clear();
    slist->clear();
    // The handlers set these names only when a row is current. Unless cleared here, an empty list
    // would keep a name from the former domain and the button would offer a wrong pair.
    selnode.clear();
    selsch.clear();
    // Only the text returned by sqlstring enters the selects; if it refuses the name, both lists
    // stay empty.
    const korv::Quoted dom = korv::sqlstring(u"Domain", seldom);
    if (!seldom.isEmpty() && dom) {
        QList<QStringList> nodes, schedules;
        selectrows(this,
                   QStringLiteral("select node_name from nodes where domain_name=") + dom.text +
                       QStringLiteral(" order by node_name"),
                   nodes);
        selectrows(this,
                   QStringLiteral("select schedule_name,starttime from client_schedules where domain_name=") +
                       dom.text,
                   schedules);
        for (const QStringList &n : nodes) {
            auto *item = new QListWidgetItem(n.value(0), nlist);
            item->setData(Qt::UserRole, n.value(0));
        }
        for (const QStringList &s : schedules) {
            // The visible text carries the start time, "21:00:00" giving "DAILY  (21:00)".
            // Commands and lookups need the bare name, so it is kept under UserRole.
            auto *item =
                new QListWidgetItem(s.value(0) + QStringLiteral("  (") + s.value(1).left(5) + u')', slist);
            item->setData(Qt::UserRole, s.value(0));
        }
        if (nlist->count() > 0)
            nlist->setCurrentRow(0);
        if (slist->count() > 0)
            slist->setCurrentRow(0);
    }
    nlistClick();
    slistClick();
}

void Tassociation_f::nlistClick()
{
    if (const QListWidgetItem *n = nlist->currentItem())
        selnode = n->data(Qt::UserRole).toString();
    setbutton();
}

void Tassociation_f::slistClick()
{
    if (const QListWidgetItem *s = slist->currentItem())
        selsch = s->data(Qt::UserRole).toString();
    setbutton();
}

// Items without an association get an empty icon, which removes a mark left from the previous
// selection.
void Tassociation_f::drawmarks()
{
    // The nodes of the chosen schedule in green, the schedules of the chosen node in red.
    for (int i = 0; i < nlist->count(); ++i) {
        QListWidgetItem *item = nlist->item(i);
        const bool on = assoclist.contains({seldom, selsch, item->data(Qt::UserRole).toString()});
        item->setIcon(mark(on ? kLightGreen : 0));
    }
    for (int i = 0; i < slist->count(); ++i) {
        QListWidgetItem *item = slist->item(i);
        const bool on = assoclist.contains({seldom, item->data(Qt::UserRole).toString(), selnode});
        item->setIcon(mark(on ? kLightRed : 0));
    }
}

// The order of the checks matters: an unread set comes first, since an empty set would otherwise
// make existing pairs look undefined. Both early exits clear cmd, which dynbutClick tests before
// sending.
void Tassociation_f::setbutton()
{
    drawmarks();
    // Without the associations the button cannot know whether a pair exists: it offers nothing.
    if (!assocread) {
        cmd.clear();
        dynbut->setText(QStringLiteral("The associations could not be read"));
        dynbut->setEnabled(false);
        return;
    }
    if (seldom.isEmpty() || selnode.isEmpty() || selsch.isEmpty()) {
        cmd.clear();
        dynbut->setText(QString());
        dynbut->setEnabled(false);
        return;
    }
    const korv::AssocAction a = korv::assocaction(assoclist, seldom, selsch, selnode);
    dynbut->setText(a.caption);
    cmd = a.command;
    dynbut->setEnabled(true);
}

void Tassociation_f::dynbutClick()
{
    if (cmd.isEmpty() || !assocread || busy())
        return;
    // The names are checked again as command names. Only the verb is taken from cmd; the rest is
    // rebuilt from the checked texts.
    const korv::Quoted d = korv::ispname(u"Domain", seldom), s = korv::ispname(u"Schedule", selsch),
                       n = korv::ispname(u"Node", selnode);
    if (!d || !s || !n) {
        plat::showMessage(QStringLiteral("Error"), !d ? d.error : !s ? s.error : n.error);
        return;
    }
    const QString verb = cmd.startsWith(u"del") ? QStringLiteral("del assoc ") : QStringLiteral("def assoc ");
    // The command runner tells a failure in the log window.
    (void)myperformcmd(verb + d.text + u' ' + s.text + u' ' + n.text, QString());
    // The marks and the button show what the server holds, whatever the command's outcome.
    loadassoc();
    // loadassoc changes only the data. This call redraws, so after a successful "def assoc" the
    // same button offers the deletion.
    setbutton();
}
