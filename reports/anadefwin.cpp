/*
 * Lets a user edit a report definition and moves it between the window's controls, the job lines
 * and the collector. Tanadef_f makes the shared controls and sends the load, save, delete and
 * build requests; Tanarepdef_f arranges them for the analysis and accounting kinds and converts
 * through AnaDefinition. The shared state is job: collectjob fills it from the controls before a
 * save or a build, loadjob fills it from the collector and displayjob spreads it over the
 * controls. The schedule has no field to type in, so myschedstring holds it between the dialog,
 * the label and the definition.
 */
#include "anadefwin.h"

#include "core/editform.h"
#include "core/typedrequests.h"
#include "display/repload.h"
#include "platform/uiport.h"
#include "reports/repsched.h"
#include "reports/reptext.h"
#include "reports/repui.h"
#include "wire/exchange.h"
#include "wire/globmod.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace korv;

// Makes and names the shared controls but places none of them: the step helpers below do that when
// a derived window calls them. The destination list stays empty here, and destchange is not
// called, because attachallowed is pure virtual until the derived constructor runs.
Tanadef_f::Tanadef_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    edtitle = new QLineEdit(this);
    edtitle->setObjectName(QStringLiteral("edtitle"));
    edtitle->setMaxLength(250);
    replist = new QListWidget(this);
    replist->setObjectName(QStringLiteral("replist"));
    servlist = new QListWidget(this);
    servlist->setObjectName(QStringLiteral("servlist"));
    // Sorted rows do not follow the order of the server slots, so localformshow keeps each slot
    // number in the item's data.
    servlist->setSortingEnabled(true);

    QStringList sizes;
    // The entries are plain numbers because controls reads the choice back with toInt and
    // displayjob selects it by its text.
    for (int s : kRepFontSizes)
        sizes << QString::number(s);
    pofontsize = new QComboBox(this);
    pofontsize->setObjectName(QStringLiteral("pofontsize"));
    pofontsize->addItems(sizes);
    poportrait = repradio(this, "poportrait", "Portrait");
    polandscape = repradio(this, "polandscape", "Landscape");
    repchoice(this, {poportrait, polandscape});
    poportrait->setChecked(true);

    seldest = new QComboBox(this);
    seldest->setObjectName(QStringLiteral("seldest"));
    ed_email = new QLineEdit(this);
    ed_email->setObjectName(QStringLiteral("ed_email"));
    ed_email->setMaxLength(255);
    mailattach = new QCheckBox(QStringLiteral("Send filed report as E-mail attachment"), this);
    mailattach->setObjectName(QStringLiteral("mailattach"));

    schedlabel = new QLabel(QStringLiteral("No schedule defined"), this);
    schedlabel->setObjectName(QStringLiteral("schedlabel"));
    instruction = new QPlainTextEdit(this);
    instruction->setObjectName(QStringLiteral("instruction"));
    instruction->setReadOnly(true);
    doremotebut = repbutton(this, "doremotebut", "Remotely by the collector");

    connect(seldest, &QComboBox::currentIndexChanged, this, &Tanadef_f::destchange);
    connect(doremotebut, &QPushButton::clicked, this, &Tanadef_f::doremote);
}

// Setting the layout also makes the group box the parent of the widgets in it, so controls created
// on the window move into their step.
QGroupBox *Tanadef_f::step(const QString &caption, QLayout *layout)
{
    auto *g = new QGroupBox(caption, this);
    g->setLayout(layout);
    return g;
}

// Creates new buttons at each call and takes in the one schedlabel, so a window calls it once;
// arrange does so.
QGroupBox *Tanadef_f::definitionstep(const QString &caption)
{
    QPushButton *load = repbutton(this, "loadjobglobal", "Load");
    QPushButton *save = repbutton(this, "savejobglobal", "Save");
    QPushButton *del = repbutton(this, "deletejobglobal", "Delete");
    QPushButton *sched = repbutton(this, "defschedbut", "Define/Update schedule");
    auto *a = new QGridLayout;
    a->addWidget(load, 0, 0);
    a->addWidget(save, 0, 1);
    a->addWidget(del, 0, 2);
    a->addWidget(sched, 1, 0, 1, 3);
    a->addWidget(schedlabel, 2, 0, 1, 3);
    connect(load, &QPushButton::clicked, this, &Tanadef_f::loadjobglobalClick);
    connect(save, &QPushButton::clicked, this, &Tanadef_f::savejobglobalClick);
    connect(del, &QPushButton::clicked, this, &Tanadef_f::deletejobglobalClick);
    connect(sched, &QPushButton::clicked, this, &Tanadef_f::defschedbutClick);
    return step(caption, a);
}

QGridLayout *Tanadef_f::serverlayout()
{
    QPushButton *all = repbutton(this, "servselectall", "Select all");
    QPushButton *none = repbutton(this, "servdeselectall", "Deselect all");
    auto *sl = new QGridLayout;
    sl->addWidget(servlist, 0, 0, 1, 2);
    sl->addWidget(all, 1, 0);
    sl->addWidget(none, 1, 1);
    // Captures only the window and is copied into both connections, since this local is gone by
    // the time a button is clicked.
    auto checkall = [this](Qt::CheckState state) {
        for (int i = 0; i < servlist->count(); ++i)
            servlist->item(i)->setCheckState(state);
    };
    connect(all, &QPushButton::clicked, this, [checkall] { checkall(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkall] { checkall(Qt::Unchecked); });
    return sl;
}

QFormLayout *Tanadef_f::printerlayout(const QList<QPair<QString, QWidget *>> &rows)
{
    auto *orient = new QHBoxLayout;
    orient->addWidget(poportrait);
    orient->addWidget(polandscape);
    auto *pl = new QFormLayout;
    pl->addRow(QStringLiteral("Font size :"), pofontsize);
    // The extra rows go between the font size and the orientation, in the order given; with the
    // default empty list the two are adjacent.
    for (const auto &[label, field] : rows)
        pl->addRow(label, field);
    pl->addRow(orient);
    return pl;
}

// A form whose fields lie under their labels: a step is a narrow column, and a long label
// beside a text field would leave the field too narrow to read what is typed.
namespace {
QFormLayout *labelsabove()
{
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    return form;
}
} // namespace

QFormLayout *Tanadef_f::destlayout()
{
    auto *dl = labelsabove();
    dl->addRow(seldest);
    dl->addRow(QStringLiteral("Email receiver(s) :"), ed_email);
    dl->addRow(mailattach);
    return dl;
}

// Starts the window afresh for its target server: job is emptied and the server list rebuilt, with
// only the target ticked.
void Tanadef_f::localformshow()
{
    targetserv = mytserv();
    job.clear();
    {
        // Ticking items while filling would signal a change for each one. The block ends with this
        // scope, before targetchanged, so the list signals normally again by then.
        const QSignalBlocker block(servlist);
        servlist->clear();
        // The window's own column comes first and the current one stands in when it is negative.
        // If neither is a valid column, the list stays empty.
        const int col = mytcol() >= 0 ? mytcol() : currentcol;
        if (col >= 0 && col < tcolarr::count) {
            const tservrow &servers = servarr.row(col);
            for (int n = 0; n < tservrow::count; ++n) {
                if (!servers[n].inuse())
                    continue;
                auto *item = new QListWidgetItem(servers[n].con(tservrec::conName), servlist);
                item->setData(Qt::UserRole, n);
                const bool current =
                    servers[n].con(tservrec::conName).compare(targetserv, Qt::CaseInsensitive) == 0;
                item->setCheckState(current ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    // Comes last so that an override finds targetserv and the server list already up to date.
    targetchanged();
}

// Changes only whether the box can be used. Its tick is kept, so it is still there when the user
// returns to a destination that makes a file.
void Tanadef_f::destchange()
{
    mailattach->setEnabled(attachallowed(seldest->currentIndex()));
}

// Keeps the raw string and its description in step. Definitions are written from myschedstring,
// never from the label, so a new schedule has to come through here.
void Tanadef_f::showschedule(const QString &sched)
{
    myschedstring = sched;
    schedlabel->setText(scheddescription(sched));
}

// Replaces job only after the collector answered with 0, so a failed load leaves both job and the
// controls as they were.
bool Tanadef_f::loadjob(const QString &name)
{
    plat::StringGrid grid;
    const RequestResult r =
        mydocmd(u'O', QStringLiteral("X"), name + extension(), {}, {}, Receiver::of(grid));
    if (r.rc != 0) {
        // The definition shown stays as it was: said, so that it is not taken for the one asked.
        reportread(r.rc, QStringLiteral("The report definition ") + name, mytcol());
        return false;
    }
    // The whole definition text arrives in the first cell of the grid and is split into lines
    // here; displayjob then reads them from job.
    job = reptextlines(grid.cell(0, 0));
    displayjob();
    return true;
}

// Sends job as it stands without reading the controls, so collectjob must have succeeded first.
bool Tanadef_f::savejob(const QString &name)
{
    if (!validfilename(name))
        return false;
    // Every line ends in CR LF, the last one too: the lines A=1 and B=2 go out as A=1 CR LF B=2 CR
    // LF.
    const int rc = mydocmd(u'P', QStringLiteral("G"), name + extension(),
                           job.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), {}, Receiver{})
                       .rc;
    return korv::reportstored(rc, QStringLiteral("The report definition %1 was not saved").arg(name), mytcol());
}

// Removes only the stored definition; job and what the window shows are untouched, so it can be
// saved again.
bool Tanadef_f::deletejob(const QString &name)
{
    const int rc = mydocmd(u'Y', QStringLiteral("B"), {}, name + extension(), {}, Receiver{}).rc;
    return korv::reportstored(rc, QStringLiteral("The report definition %1 was not deleted").arg(name), mytcol());
}

void Tanadef_f::loadjobglobalClick()
{
    // The pattern is a star and the extension, "*.rea" for an analysis, so each kind lists its own
    // definitions. No name or an empty one means nothing is loaded.
    const std::optional<QString> name = runrepload(this, PickMode::Load, QStringLiteral("O"),
                                                   QStringLiteral("I"), QLatin1Char('*') + extension());
    if (name && !name->isEmpty())
        loadjob(*name);
}

void Tanadef_f::savejobglobalClick()
{
    // Checked before the picker opens, so the user is not asked for a name for a definition that
    // cannot be used.
    if (!collectjob())
        return;
    const std::optional<QString> name =
        runrepload(this, PickMode::Save, QStringLiteral("O"), QStringLiteral("I"),
                   QLatin1Char('*') + extension(), edtitle->text());
    if (name && !name->isEmpty())
        savejob(*name);
}

void Tanadef_f::deletejobglobalClick()
{
    const std::optional<QString> name = runrepload(this, PickMode::Delete, QStringLiteral("O"),
                                                   QStringLiteral("I"), QLatin1Char('*') + extension());
    if (name && !name->isEmpty())
        deletejob(*name);
}

void Tanadef_f::defschedbutClick()
{
    // The pointer turns null if the dialog is destroyed while it runs, which the test below relies
    // on. Without an OK the old schedule stays; with one it changes only in this window until the
    // definition is saved.
    QPointer<Trepsched_f> dlg = new Trepsched_f(this);
    dlg->schedstring = myschedstring;
    // The dialog is released after the event loop's next turn: its result is read before.
    if (rundialog(dlg) != kDialogOk || !dlg)
        return;
    showschedule(dlg->schedstring);
}

bool Tanadef_f::doremote()
{
    if (!collectjob())
        return false;
    // Asked after collectjob, so an override can judge the lines just collected.
    if (const QString refusal = remoterefusal(); !refusal.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), refusal);
        return false;
    }
    RequestResult r;
    {
        // The inner scope ends the wait cursor before any message box is shown.
        WaitCursor cursor;
        // The definition travels with the request and no name is given, so what the window shows
        // is built even if it was never saved.
        r = mydocmd(u'P', remotecode(), {}, job.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), {},
                    Receiver{});
    }
    // Only success is reported as done; a failure tells the collector's answer. A wait the
    // user gave up is his own choice, and a reply that never came was told by the request
    // routine (both arrive as no reply): nothing more is said.
    if (r.cancelled || r.rc == proto::kRcNoReply)
        return false;
    if (r.rc != 0) {
        plat::showMessage(
            QStringLiteral("Error"),
            QStringLiteral("The collector did not build the report (return code %1)").arg(r.rc));
        return false;
    }
    plat::showMessage(QStringLiteral("Info"), QStringLiteral("Job has finished on the collector"));
    return true;
}

// --- the analysis and accounting definitions -------------------------------------------------

Tanarepdef_f::Tanarepdef_f(QWidget *owner, AnaKind kind, int winnum)
    : Tanadef_f(owner, false, winnum)
    , kind(kind)
{
    const bool anal = kind == AnaKind::Analysis;
    // The row of a report is its index in the definition's rep list, so this list must stay in the
    // order of anareportitems and, unlike the server list, is not sorted.
    for (const QString &r : anareportitems(kind)) {
        auto *item = new QListWidgetItem(r, replist);
        item->setCheckState(Qt::Unchecked);
    }
    auto *rl = labelsabove();
    rl->addRow(QStringLiteral("Optional title of the report :"), edtitle);
    rl->addRow(replist);
    reportstep = step(QStringLiteral("1. Report selection"), rl);

    orderrep = repradio(this, "orderrep", "Order by report");
    orderserv = repradio(this, "orderserv", "Order by server");
    repchoice(this, {orderrep, orderserv});
    orderrep->setChecked(true);
    auto *ol = new QVBoxLayout;
    ol->addWidget(orderrep);
    ol->addWidget(orderserv);
    // The shared steps leave gaps in the numbering for the window's own: an analysis has 1, 3, 6,
    // 7 and 8 here, which leaves 2, 4 and 5; accounting has 1, 2, 4, 5 and 6, which leaves 3.
    orderstep = step(anal ? QStringLiteral("3. Order of report generation")
                          : QStringLiteral("2. Order of report generation"),
                     ol);
    serverstep = step(anal ? QStringLiteral("7. Servers to report") : QStringLiteral("4. Servers to report"),
                      serverlayout());
    printerstep = step(anal ? QStringLiteral("6. Printer options") : QStringLiteral("5. Printer options"),
                       printerlayout());
    // The position of an item is the dest value stored in the definition, so the order matters.
    seldest->addItems(anadestitems(kind));
    deststep = step(anal ? QStringLiteral("8. Output destination") : QStringLiteral("6. Output destination"),
                    destlayout());
    instruction->setPlainText(
        QStringLiteral(
            "1. Load a predefined report (A) or go through steps 1 to %1 to define a new report.\n"
            "2. If the report is to be run automatically, define a schedule in step A.\n"
            "3. If you wish to use the report definition later or have it scheduled, save it. (A)\n"
            "4. Build the report in step %2.")
            .arg(anal ? 8 : 6)
            .arg(anal ? QStringLiteral("B") : QStringLiteral("6")));
    destchange();
}

// Sets the window's main layout, so it is called once, after the derived window has made its own
// steps.
void Tanarepdef_f::arrange(const QList<QList<QWidget *>> &columns)
{
    auto *b = new QVBoxLayout;
    b->addWidget(doremotebut);
    auto *left = new QVBoxLayout;
    left->addWidget(definitionstep(QStringLiteral("A. Report definitions")));
    left->addWidget(step(QStringLiteral("B. Build report now "), b));
    left->addWidget(instruction, 1);
    auto *main = new QHBoxLayout(this);
    // Widths are shared as 2 for the left side and 3 for each column: with two columns the left
    // side gets 2 parts of 8.
    main->addLayout(left, 2);
    for (const QList<QWidget *> &col : columns) {
        auto *c = new QVBoxLayout;
        for (QWidget *w : col)
            c->addWidget(w);
        c->addStretch();
        main->addLayout(c, 3);
    }
}

QString Tanarepdef_f::extension() const
{
    return kind == AnaKind::Analysis ? QStringLiteral(".rea") : QStringLiteral(".reb");
}

QString Tanarepdef_f::remotecode() const
{
    return QStringLiteral("M");
}

bool Tanarepdef_f::attachallowed(int dest) const
{
    return anaattachallowed(kind, dest);
}

// Starts from the defaults of AnaDefinition, so a field that has no control here, such as lib or
// month, keeps its default unless collectsteps sets it.
AnaDefinition Tanarepdef_f::controls() const
{
    AnaDefinition d;
    d.kind = kind;
    d.title = edtitle->text();
    // Ticked rows 0 and 2 give rep the values 0 and 2, in rising order.
    for (int i = 0; i < replist->count(); ++i)
        if (replist->item(i)->checkState() == Qt::Checked)
            d.rep << i;
    for (int i = 0; i < servlist->count(); ++i)
        if (servlist->item(i)->checkState() == Qt::Checked)
            d.serv << servlist->item(i)->text();
    // An empty list has the index -1, which is stored as 0.
    d.dest = std::max(0, seldest->currentIndex());
    d.mail = ed_email->text();
    d.mailattach = mailattach->isChecked();
    d.pofontsize = pofontsize->currentText().toInt();
    d.poorient = polandscape->isChecked() ? 1 : 0;
    d.sched = myschedstring;
    d.order = orderserv->isChecked() ? 1 : 0;
    collectsteps(d);
    return d;
}

bool Tanarepdef_f::collectjob()
{
    // Emptied before the checks, so after a refusal job holds no lines of an earlier definition.
    job.clear();
    const AnaDefinition d = controls();
    const QString problem = anadefproblem(d);
    if (!problem.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), problem);
        // The field to focus is found by the exact message text, so this literal must change
        // together with the wording in anadefproblem.
        if (problem == QLatin1String("You must enter a valid E-mail receiver"))
            ed_email->setFocus();
        return false;
    }
    job = d.tolines();
    return true;
}

void Tanarepdef_f::displayjob()
{
    const AnaDefinition d = AnaDefinition::fromlines(kind, job);
    edtitle->setText(d.title);
    // Every row is set, ticked or not, so nothing of the previous definition remains; an index
    // beyond the list ticks nothing.
    for (int i = 0; i < replist->count(); ++i)
        replist->item(i)->setCheckState(d.rep.contains(i) ? Qt::Checked : Qt::Unchecked);
    // Names match in any case. A server that the definition names but the list lacks gets no tick,
    // so the next collectjob writes the definition without it.
    for (int i = 0; i < servlist->count(); ++i)
        servlist->item(i)->setCheckState(
            d.serv.contains(servlist->item(i)->text(), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    seldest->setCurrentIndex(d.dest);
    ed_email->setText(d.mail);
    mailattach->setChecked(d.mailattach);
    // The list cannot be edited, so a size that is not among its entries leaves the previous
    // choice standing.
    pofontsize->setCurrentText(QString::number(d.pofontsize));
    (d.poorient != 0 ? polandscape : poportrait)->setChecked(true);
    showschedule(d.sched);
    (d.order != 0 ? orderserv : orderrep)->setChecked(true);
    displaysteps(d);
    // The destination list signals only when its index really changes, so the attachment box is
    // set here for the unchanged case as well.
    destchange();
}
