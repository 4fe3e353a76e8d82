/*
 * Lets the user define a history based report, keeps the definition as text lines and has the
 * report built locally. The lines in job are the common form: collectjob fills them from the
 * controls through a ReportDefinition, displayjob puts them back into the controls, and loading,
 * saving and local building go through them. The first checked server is the target whose
 * libraries, pools, schedules and domains fill the selection boxes, so a change of target refills
 * them. Saving and building call collectjob first and go on only when it returns true.
 */
#include "repdef.h"

#include "core/picklists.h"
#include "core/request.h"
#include "display/export.h"
#include "display/nodesel.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "reports/chartsetup.h"
#include "reports/repcatalogue.h"
#include "reports/repgen1.h"
#include "reports/repsched.h"
#include "reports/repui.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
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
#include <QSaveFile>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korv {

namespace {

// Holds the replacement for the file dialog set by setrepfilepicker; while it is empty, pickfile
// uses the Qt dialog. The local static is built at the first call, so it is ready whatever the
// order in which globals are initialised.
RepFilePicker &filepicker()
{
    static RepFilePicker p;
    return p;
}

const QString kFilter = QStringLiteral("Report definitions (*.re1)");

std::optional<QString> pickfile(QWidget *parent, bool save)
{
    if (filepicker())
        return filepicker()(parent, save);
    QFileDialog dlg(parent, QString(), datafolder(), kFilter);
    dlg.setDefaultSuffix(QStringLiteral("re1"));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!save)
        dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

void selecttext(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

} // namespace

bool repattachallowed(int dest)
{
    return dest == 1 || dest == 2 || dest == 4 || dest == 5 || dest == 6 || dest == 7;
}

// Gives the message of each rule the definition breaks; several can apply at once. collectjob
// compares the receiver message word for word to place the focus, so that text has to be changed
// in both places.
QStringList repdefproblems(const ReportDefinition &def)
{
    QStringList out;
    if ((def.dest == kDestMail || def.mailattach) && def.mail.size() <= 4)
        out << QStringLiteral("You must enter a valid E-mail receiver");
    // The comparison relies on the numbers from kDestPrinterText to kDestRtfText being one range;
    // a new destination numbered between them would fall under this rule. Detail 1 is the monthly
    // average.
    if (def.dest >= kDestPrinterText && def.dest <= kDestRtfText && def.detail != 1)
        out << QStringLiteral("Print text can only be done for monthly averages");
    if ((def.dest == kDestPrinterCharts || def.dest == kDestPrinterText || def.dest == kDestMail ||
         def.dest == kDestScreen) &&
        def.mailattach)
        out << QStringLiteral("Only reports generating files can be sent as attachment");
    return out;
}

// The first checked server is to be the target; an empty answer means that no change is needed.
// With A and B checked the result is A when the current one is B, and empty when it is A already.
QString repnewtarget(const QStringList &checkedinorder, const QString &current)
{
    if (checkedinorder.isEmpty() || checkedinorder.first() == current)
        return QString();
    return checkedinorder.first();
}

void setrepfilepicker(RepFilePicker picker)
{
    filepicker() = std::move(picker);
}

} // namespace korv

using namespace korv;

namespace {

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    auto *r = new QRadioButton(QLatin1String(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption, const char *hint = nullptr)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    if (hint)
        b->setToolTip(QLatin1String(hint));
    return b;
}

QGroupBox *group(QWidget *parent, const char *caption, QLayout *layout)
{
    auto *g = new QGroupBox(QLatin1String(caption), parent);
    g->setLayout(layout);
    return g;
}

} // namespace

// Creates the controls first, then lays them out, and connects the signals last, so that filling
// the boxes does not run the handlers on a half-built window. Controls used here without being
// created, such as replist, servlist and seldest, come from the base class.
Trepdef_f::Trepdef_f(QWidget *owner, bool crosscap, int winnum)
    : Tanadef_f(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("repdef_f"));
    setWindowTitle(QStringLiteral("History based report generation"));
    capsave = windowTitle();

    groupsel = combo(this, "groupsel", repgroupnames());
    replist->setSortingEnabled(true);

    // The pages are picked by number in fillreplist: 0 the label, 1 libraries, 2 nodes, 3 pools, 4
    // schedules, 5 domains. The order of the addWidget calls must stay in step with kPage there.
    selcrit = new QStackedWidget(this);
    selcrit->setObjectName(QStringLiteral("selcrit"));
    selcrit->setToolTip(QStringLiteral("#016002"));
    selcrit->addWidget(new QLabel(QStringLiteral("No selection possible for this report group"), selcrit));
    sellibr = combo(selcrit, "sellibr");
    ns = new Tnodesel_f(selcrit);
    ns->setObjectName(QStringLiteral("ns"));
    selpools = combo(selcrit, "selpools");
    selevents = combo(selcrit, "selevents");
    seldomain = combo(selcrit, "seldomain");
    for (QWidget *w :
         {static_cast<QWidget *>(sellibr), static_cast<QWidget *>(ns), static_cast<QWidget *>(selpools),
          static_cast<QWidget *>(selevents), static_cast<QWidget *>(seldomain)})
        selcrit->addWidget(w);

    orderrep = radio(this, "orderrep", "Order by report");
    orderent = radio(this, "orderent", "Order by entity (node, library,server...)");
    repchoice(this, {orderrep, orderent});
    orderrep->setChecked(true);
    ponewpage = new QCheckBox(QStringLiteral("New page after each report/entity"), this);
    ponewpage->setObjectName(QStringLiteral("ponewpage"));

    // Qt makes radio buttons with the same parent exclude each other, so the date, format and
    // detail choices each get a widget of their own; with a shared one, picking a format would
    // uncheck the date choice.
    auto *dates = new QWidget(this);
    fixeddate = radio(dates, "fixeddate", "Last");
    fixeddate->setChecked(true);
    fixeddate_list = combo(dates, "fixeddate_list", replastitems());
    vardate = radio(dates, "vardate", "From");
    vardate_from = new QDateEdit(dates);
    vardate_from->setObjectName(QStringLiteral("vardate_from"));
    vardate_to = new QDateEdit(dates);
    vardate_to->setObjectName(QStringLiteral("vardate_to"));
    otherdate = radio(dates, "otherdate", "Previous calendar month");
    for (QWidget *w : {static_cast<QWidget *>(fixeddate_list), static_cast<QWidget *>(vardate_from),
                       static_cast<QWidget *>(vardate_to)})
        w->setToolTip(QStringLiteral("#016003"));
    trendcombo = combo(this, "trendcombo", reptrenditems());
    trendcombo->setToolTip(QStringLiteral("#016008"));
    auto *fmt = new QWidget(this);
    output_formatted = radio(fmt, "output_formatted", "Formatted numbers");
    output_formatted->setChecked(true);
    output_formatted->setToolTip(QStringLiteral("#016004"));
    output_raw = radio(fmt, "output_raw", "Raw data");
    output_raw->setToolTip(QStringLiteral("#016005"));
    auto *det = new QWidget(this);
    output_detailed = radio(det, "output_detailed", "Detailed (day per day)");
    output_detailed->setChecked(true);
    output_detailed->setToolTip(QStringLiteral("#016006"));
    output_average = radio(det, "output_average", "Monthly average");
    output_average->setToolTip(QStringLiteral("#016007"));
    seldest->addItems(repdestitems());
    seldest->setToolTip(QStringLiteral("#016008"));
    ed_email->setToolTip(QStringLiteral("#016009"));
    pofontsize->setCurrentText(QStringLiteral("10"));
    ponumgraphs = combo(this, "ponumgraphs", {"1", "2", "3", "4"});
    ponumgraphs->setCurrentText(QStringLiteral("2"));
    QPushButton *graphbut = button(this, "graphbut", "11. Chart appearance...");
    QPushButton *dolocalbut = button(this, "dolocalbut", "Locally on this PC", "#016013");
    doremotebut->setToolTip(QStringLiteral("#016014"));
    QPushButton *loadjoblocal = button(this, "loadjoblocal", "Load", "#016010");
    QPushButton *savejoblocal = button(this, "savejoblocal", "Save", "#016011");
    QPushButton *deletejoblocal = button(this, "deletejoblocal", "Delete", "#016012");
    instruction->setPlainText(QStringLiteral(
        "1. Load a predefined report (A or B) or go through steps 1 to 11 to define a new report.\n"
        "2. If the report is to be run automatically, define a schedule in step A.\n"
        "3. If you wish to use the report definition later or have it scheduled, save it. (A or B)\n"
        "4. Build the report in step 12."));
    labprogress = new QLabel(this);
    labprogress->setObjectName(QStringLiteral("labprogress"));
    labprogress->hide();
    cancelbut = button(this, "cancelbut", "Cancel");
    cancelbut->hide();

    // Layout: definitions on the left, steps in the middle, dates and output on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(definitionstep(QStringLiteral("A. Global report definitions (collector)")));
    for (const auto &[name, tip] :
         {std::pair{"loadjobglobal", "#016010"}, std::pair{"savejobglobal", "#016011"},
          std::pair{"deletejobglobal", "#016012"}})
        findChild<QPushButton *>(QLatin1String(name))->setToolTip(QLatin1String(tip));
    auto *b = new QHBoxLayout;
    b->addWidget(loadjoblocal);
    b->addWidget(savejoblocal);
    b->addWidget(deletejoblocal);
    left->addWidget(group(this, "B. Local report definitions (this PC)", b));
    left->addWidget(instruction, 1);
    left->addWidget(labprogress);
    left->addWidget(cancelbut);

    auto *mid = new QVBoxLayout;
    auto *t = new QFormLayout;
    t->addRow(QStringLiteral("Optional title of the report :"), edtitle);
    mid->addLayout(t);
    auto *s1 = new QVBoxLayout;
    s1->addWidget(groupsel);
    s1->addWidget(new QLabel(QStringLiteral("Select one or more reports :"), this));
    s1->addWidget(replist);
    mid->addWidget(group(this, "1. Report group", s1), 2);
    auto *s2 = new QVBoxLayout;
    s2->addWidget(selcrit);
    mid->addWidget(group(this, "2. Selection criterias", s2));
    auto *s3 = new QVBoxLayout;
    s3->addWidget(orderrep);
    s3->addWidget(orderent);
    s3->addWidget(ponewpage);
    mid->addWidget(group(this, "3. Order", s3));
    mid->addWidget(group(this, "4. Servers to report", serverlayout()), 1);

    auto *right = new QVBoxLayout;
    auto *d = new QGridLayout(dates);
    d->addWidget(fixeddate, 0, 0);
    d->addWidget(fixeddate_list, 0, 1, 1, 3);
    d->addWidget(vardate, 1, 0);
    d->addWidget(vardate_from, 1, 1);
    d->addWidget(new QLabel(QStringLiteral("to"), dates), 1, 2);
    d->addWidget(vardate_to, 1, 3);
    d->addWidget(otherdate, 2, 0, 1, 4);
    auto *s5 = new QVBoxLayout;
    s5->addWidget(dates);
    right->addWidget(group(this, "5. Date range to include", s5));
    auto *s6 = new QVBoxLayout;
    s6->addWidget(trendcombo);
    right->addWidget(group(this, "6. Trend data", s6));
    auto *f = new QHBoxLayout(fmt);
    f->addWidget(output_formatted);
    f->addWidget(output_raw);
    auto *s7 = new QVBoxLayout;
    s7->addWidget(fmt);
    right->addWidget(group(this, "7. Output format", s7));
    auto *dl = new QHBoxLayout(det);
    dl->addWidget(output_detailed);
    dl->addWidget(output_average);
    auto *s8 = new QVBoxLayout;
    s8->addWidget(det);
    right->addWidget(group(this, "8. Output detail", s8));
    right->addWidget(group(this, "9. Output destination", destlayout()));
    right->addWidget(group(this, "10. Printer options",
                           printerlayout({{QStringLiteral("Graphs per line :"), ponumgraphs}})));
    right->addWidget(graphbut);
    auto *s12 = new QHBoxLayout;
    s12->addWidget(dolocalbut);
    s12->addWidget(doremotebut);
    right->addWidget(group(this, "12. Build report now", s12));
    right->addStretch();

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 2);
    main->addLayout(mid, 3);
    main->addLayout(right, 3);

    connect(groupsel, &QComboBox::currentIndexChanged, this, &Trepdef_f::fillreplist);
    connect(servlist, &QListWidget::itemChanged, this, &Trepdef_f::servlistClickCheck);
    connect(trendcombo, &QComboBox::currentIndexChanged, this, &Trepdef_f::destchange);
    connect(graphbut, &QPushButton::clicked, this, &Trepdef_f::graphbutClick);
    connect(dolocalbut, &QPushButton::clicked, this, &Trepdef_f::dolocalbutClick);
    connect(loadjoblocal, &QPushButton::clicked, this, &Trepdef_f::loadjoblocalClick);
    connect(savejoblocal, &QPushButton::clicked, this, &Trepdef_f::savejoblocalClick);
    connect(deletejoblocal, &QPushButton::clicked, this, &Trepdef_f::deletejoblocalClick);
    connect(cancelbut, &QPushButton::clicked, this, [] { repgen1()->cancelrun(); });
    // The boxes got their first entries before the signals were connected, so the report list and
    // the destination controls are brought up to date by hand.
    fillreplist();
    destchange();
}

// Resets what depends on the target server: ns gets the server and collector, the selection boxes
// are refilled, and the report list is rebuilt with nothing checked. Both dates go back to today.
void Trepdef_f::targetchanged()
{
    ns->mytserv = targetserv;
    ns->mytcol = mytcol();
    fillreplist();
    const QDate today = korv::clock().now().date();
    vardate_from->setDate(today);
    vardate_to->setDate(today);
    fillselections();
}

QString Trepdef_f::extension() const
{
    return QStringLiteral(".re1");
}

QString Trepdef_f::remotecode() const
{
    return QStringLiteral("F");
}

// Judges the lines in job, not the controls, so job has to be collected before. The text is empty
// for destinations other than the screen.
QString Trepdef_f::remoterefusal() const
{
    if (ReportDefinition::fromlines(job).dest == kDestScreen)
        return QStringLiteral("Display of data can only be done locally");
    return QString();
}

bool Trepdef_f::attachallowed(int dest) const
{
    return repattachallowed(dest);
}

void Trepdef_f::fillreplist()
{
    replist->clear();
    for (int row : repgrouprows(groupsel->currentIndex())) {
        auto *item = new QListWidgetItem(replisttitle(row), replist);
        // The list is sorted by title, so an item's position does not tell its catalogue row;
        // controls and displayjob go by the row kept here.
        item->setData(Qt::UserRole, row);
        item->setCheckState(Qt::Unchecked);
    }
    static constexpr int kPage[] = {0, 1, 2, 3, 4, 0, 0, 0, 5};
    // Group 1 shows page 1, the libraries, and group 8 page 5, the domains; groups 0, 5, 6 and 7
    // show the label. Index -1, a box without a selection, is caught before it reaches the array.
    const int g = groupsel->currentIndex();
    selcrit->setCurrentIndex(g >= 0 && g < 9 ? kPage[g] : 0);
}

// Refills the four boxes for the target server and puts each back on its ALL entry, so a choice to
// be kept has to be set after this call.
void Trepdef_f::fillselections()
{
    const int col = mytcol();
    auto fill = [&](QComboBox *box, const QString &head, auto filler) {
        QStringList items;
        filler(items, head, col, targetserv);
        if (items.isEmpty() || items.first() != head)
            items.prepend(head);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(0);
    };
    fill(sellibr, QStringLiteral("ALL LIBRARIES"), listlibraries);
    fill(selpools, QStringLiteral("ALL POOLS"), liststgpools);
    fill(selevents, QStringLiteral("ALL SCHEDULES"), listdomainschedules);
    fill(seldomain, QStringLiteral("ALL DOMAINS"), listdomains);
}

// Moves the target to the first checked server. With A and B checked and A the target, unchecking
// A moves it to B; with nothing checked the target stays. Unlike targetchanged it leaves the
// report list and the dates alone, so what the user entered there survives.
void Trepdef_f::servlistClickCheck()
{
    QStringList checked;
    for (int i = 0; i < servlist->count(); ++i)
        if (servlist->item(i)->checkState() == Qt::Checked)
            checked << servlist->item(i)->text();
    const QString next = repnewtarget(checked, targetserv);
    if (next.isEmpty())
        return;
    targetserv = next;
    ns->mytserv = targetserv;
    fillselections();
}

// Reads the controls into a definition without judging them; collectjob does that. displayjob is
// the reverse, so a field added here needs its counterpart there.
ReportDefinition Trepdef_f::controls() const
{
    ReportDefinition d;
    d.title = edtitle->text();
    d.group = groupsel->currentIndex();
    for (int i = 0; i < replist->count(); ++i)
        if (replist->item(i)->checkState() == Qt::Checked)
            d.rep << replist->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < servlist->count(); ++i)
        if (servlist->item(i)->checkState() == Qt::Checked)
            d.serv << servlist->item(i)->text();
    d.lib = sellibr->currentText();
    d.pool = selpools->currentText();
    d.event = selevents->currentText();
    d.node = ns->selection();
    d.domain = seldomain->currentText();
    if (fixeddate->isChecked()) {
        d.datemode = 0;
        // The box can stand at -1 after displayjob met a day count that is not in kRepLastDays;
        // this is read as the first entry, as -1 cannot index the array.
        d.date1 = kRepLastDays[size_t(std::max(0, fixeddate_list->currentIndex()))];
    } else if (vardate->isChecked()) {
        d.datemode = 1;
        d.setfromto(vardate_from->date(), vardate_to->date());
    } else {
        d.datemode = 2;
    }
    d.trend = kRepTrendMonths[size_t(std::max(0, trendcombo->currentIndex()))];
    d.format = output_raw->isChecked() ? 1 : 0;
    d.detail = output_average->isChecked() ? 1 : 0;
    // The position in the box is the destination number itself, so the entries of repdestitems
    // have to stay in the order of the kDest constants.
    d.dest = std::max(0, seldest->currentIndex());
    d.mail = ed_email->text();
    d.mailattach = mailattach->isChecked();
    // Stored the other way round: 0 means a new page after each report or entity, 1 none.
    d.ponewpage = ponewpage->isChecked() ? 0 : 1;
    d.pofontsize = pofontsize->currentText().toInt();
    d.pographs = ponumgraphs->currentText().toInt();
    d.poorient = polandscape->isChecked() ? 1 : 0;
    d.sched = myschedstring;
    d.chart = mychartstring;
    if (d.chart.isEmpty())
        if (const std::optional<QString> def = chartdefault())
            d.chart = *def;
    d.order = orderent->isChecked() ? 1 : 0;
    return d;
}

// Checks the controls and stores them in job as lines. With no report or no server checked job
// stays empty; for the problems of repdefproblems it is already filled when false is returned, so
// callers have to go by the result and not by the content of job.
bool Trepdef_f::collectjob()
{
    job.clear();
    const ReportDefinition d = controls();
    if (d.rep.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("You must select at least one report"));
        return false;
    }
    if (d.serv.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("You must select at least one server"));
        return false;
    }
    // controls may have filled in the default chart settings; keeping them makes the chart dialog
    // start from what the job holds.
    mychartstring = d.chart;
    job = d.tolines();
    const QStringList problems = repdefproblems(d);
    for (const QString &p : problems)
        plat::showMessage(QStringLiteral("Error"), p);
    if (problems.contains(QStringLiteral("You must enter a valid E-mail receiver")))
        ed_email->setFocus();
    return problems.isEmpty();
}

// Shows the lines in job. The order matters: the group decides the report list, and the servers
// decide the target and with it the entries of the selection boxes, so each has to be set before
// the choices that depend on it.
void Trepdef_f::displayjob()
{
    const ReportDefinition d = ReportDefinition::fromlines(job);
    edtitle->setText(d.title);
    groupsel->setCurrentIndex(d.group >= 0 && d.group < groupsel->count() ? d.group : 0);
    // Setting the group refills the list only if the index changes; this call also clears the old
    // check marks when the group stays the same.
    fillreplist();
    // Items that are no number are skipped; the rest of the definition is shown all the same.
    for (int row : d.rep)
        for (int i = 0; i < replist->count(); ++i)
            if (replist->item(i)->data(Qt::UserRole).toInt() == row)
                replist->item(i)->setCheckState(Qt::Checked);
    {
        // Without the block each changed mark would run servlistClickCheck, and the target could
        // move through servers that are checked only for a moment, refilling the boxes each time.
        // One call after the loop settles it.
        const QSignalBlocker block(servlist);
        for (int i = 0; i < servlist->count(); ++i)
            servlist->item(i)->setCheckState(d.serv.contains(servlist->item(i)->text(), Qt::CaseInsensitive)
                                                 ? Qt::Checked
                                                 : Qt::Unchecked);
    }
    servlistClickCheck();
    selecttext(seldomain, d.domain);
    selecttext(sellibr, d.lib);
    selecttext(selpools, d.pool);
    selecttext(selevents, d.event);
    ns->setselection(d.node);
    if (d.datemode == 1) {
        vardate->setChecked(true);
        vardate_from->setDate(d.fromdate());
        vardate_to->setDate(d.todate());
    } else if (d.datemode == 2) {
        otherdate->setChecked(true);
    } else {
        fixeddate->setChecked(true);
        const auto it = std::find(kRepLastDays.begin(), kRepLastDays.end(), d.date1);
        fixeddate_list->setCurrentIndex(it == kRepLastDays.end() ? -1 : int(it - kRepLastDays.begin()));
    }
    const auto tr = std::find(kRepTrendMonths.begin(), kRepTrendMonths.end(), d.trend);
    trendcombo->setCurrentIndex(tr == kRepTrendMonths.end() ? 0 : int(tr - kRepTrendMonths.begin()));
    (d.format != 0 ? output_raw : output_formatted)->setChecked(true);
    (d.detail != 0 ? output_average : output_detailed)->setChecked(true);
    seldest->setCurrentIndex(d.dest >= 0 && d.dest < seldest->count() ? d.dest : 0);
    ed_email->setText(d.mail);
    mailattach->setChecked(d.mailattach);
    ponewpage->setChecked(d.ponewpage == 0);
    pofontsize->setCurrentText(QString::number(d.pofontsize));
    ponumgraphs->setCurrentText(QString::number(d.pographs));
    (d.poorient != 0 ? polandscape : poportrait)->setChecked(true);
    showschedule(d.sched);
    mychartstring = d.chart;
    if (mychartstring.isEmpty())
        if (const std::optional<QString> def = chartdefault())
            mychartstring = *def;
    (d.order != 0 ? orderent : orderrep)->setChecked(true);
    destchange();
}

// Reads a definition as cp1252, the encoding savejoblocalClick writes. When no file is picked or
// it cannot be opened, job and the controls stay as they are.
void Trepdef_f::loadjoblocalClick()
{
    const std::optional<QString> path = pickfile(this, false);
    if (!path)
        return;
    QFile f(*path);
    if (!f.open(QIODevice::ReadOnly)) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("Cannot read %1: %2").arg(*path, f.errorString()));
        return;
    }
    job = reptextlines(plat::cp1252::decode(f.readAll()));
    displayjob();
}

// Collects before asking for a file, so a definition that is refused does not get as far as the
// dialog.
void Trepdef_f::savejoblocalClick()
{
    if (!collectjob())
        return;
    const std::optional<QString> path = pickfile(this, true);
    if (!path)
        return;
    // Lines are separated by CR LF and the last one ends in it too, so two lines give two line
    // ends.
    const QByteArray bytes = plat::cp1252::encode(job.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QString error;
    if (!writeatomically(
            *path, [&bytes](QIODevice &d) { return d.write(bytes) == bytes.size(); }, &error))
        showsaveerror(error);
}

void Trepdef_f::deletejoblocalClick()
{
    const std::optional<QString> path = pickfile(this, false);
    if (!path)
        return;
    if (plat::ui().messageBox(QStringLiteral("Attention"), QStringLiteral("Delete %1 ?").arg(*path),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    if (!QFile::remove(*path))
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Cannot delete %1").arg(*path));
}

void Trepdef_f::graphbutClick()
{
    // The dialog is a child of this window and is destroyed with it, so the null test after
    // rundialog also covers a window that went away meanwhile. A cancelled dialog leaves
    // mychartstring unchanged.
    QPointer<Tchartsetup_f> dlg = new Tchartsetup_f(this);
    dlg->chartstring = mychartstring;
    if (rundialog(dlg) != kDialogOk || !dlg)
        return;
    mychartstring = dlg->chartstring;
}

// Builds the report on this PC from freshly collected lines. Mail and attachments are refused here
// although collectjob accepts them, because they are left to the collector.
void Trepdef_f::dolocalbutClick()
{
    if (!collectjob())
        return;
    const ReportDefinition d = ReportDefinition::fromlines(job);
    if (d.dest == kDestMail || d.mailattach) {
        plat::showMessage(
            QStringLiteral("Error"),
            QStringLiteral("E-mail can only be done by the collector, let the collector build the report"));
        return;
    }
    instruction->hide();
    cancelbut->show();
    // The window may be destroyed while startjob runs; the pointer then turns null, and the
    // controls, gone with the window, must not be touched.
    const QPointer<Trepdef_f> self(this);
    repgen1()->startjob(job, labprogress);
    if (!self)
        return;
    cancelbut->hide();
    instruction->show();
}

// Printing goes to repgen1, the same object that builds a local report, as does the print heading
// below.
void Trepdef_f::print()
{
    repgen1()->print();
}

QString Trepdef_f::getprinthead() const
{
    return repgen1()->getprinthead();
}
