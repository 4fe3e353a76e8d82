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
#include <QInputDialog>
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

RepFilePicker &filepicker()
{
    static RepFilePicker p;
    return p;
}

RepNamePicker &namepicker()
{
    static RepNamePicker p;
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

std::optional<QString> pickname(QWidget *parent, int mode, const QStringList &names, const QString &offered)
{
    if (namepicker())
        return namepicker()(parent, mode, names, offered);
    bool ok = false;
    const QString caption = mode == 0   ? QStringLiteral("Load")
                            : mode == 1 ? QStringLiteral("Save")
                                        : QStringLiteral("Delete");
    const QString name =
        mode == 1 ? QInputDialog::getText(parent, caption, QStringLiteral("Name :"), QLineEdit::Normal,
                                          offered, &ok)
                  : QInputDialog::getItem(parent, caption, QStringLiteral("Name :"), names, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return name;
}

struct Cursor
{
    Cursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The lines of a stored definition, as they are.
QStringList textlines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList l = t.split(u'\n');
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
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

QStringList repdefproblems(const ReportDefinition &def)
{
    QStringList out;
    if ((def.dest == kDestMail || def.mailattach) && def.mail.size() <= 4)
        out << QStringLiteral("You must enter a valid E-mail receiver");
    if (def.dest >= kDestPrinterText && def.dest <= kDestRtfText && def.detail != 1)
        out << QStringLiteral("Print text can only be done for monthly averages");
    if ((def.dest == kDestPrinterCharts || def.dest == kDestPrinterText || def.dest == kDestMail ||
         def.dest == kDestScreen) &&
        def.mailattach)
        out << QStringLiteral("Only reports generating files can be sent as attachment");
    return out;
}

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

void setrepnamepicker(RepNamePicker picker)
{
    namepicker() = std::move(picker);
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

Trepdef_f::Trepdef_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("repdef_f"));
    setWindowTitle(QStringLiteral("History based report generation"));
    capsave = windowTitle();

    edtitle = new QLineEdit(this);
    edtitle->setObjectName(QStringLiteral("edtitle"));
    edtitle->setMaxLength(250);
    groupsel = combo(this, "groupsel", repgroupnames());
    replist = new QListWidget(this);
    replist->setObjectName(QStringLiteral("replist"));
    replist->setSortingEnabled(true);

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
    orderrep->setChecked(true);
    orderent = radio(this, "orderent", "Order by entity (node, library,server...)");
    ponewpage = new QCheckBox(QStringLiteral("New page after each report/entity"), this);
    ponewpage->setObjectName(QStringLiteral("ponewpage"));
    servlist = new QListWidget(this);
    servlist->setObjectName(QStringLiteral("servlist"));
    servlist->setSortingEnabled(true);
    QPushButton *servselectall = button(this, "servselectall", "Select all");
    QPushButton *servdeselectall = button(this, "servdeselectall", "Deselect all");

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
    seldest = combo(this, "seldest", repdestitems());
    seldest->setToolTip(QStringLiteral("#016008"));
    ed_email = new QLineEdit(this);
    ed_email->setObjectName(QStringLiteral("ed_email"));
    ed_email->setMaxLength(255);
    ed_email->setToolTip(QStringLiteral("#016009"));
    mailattach = new QCheckBox(QStringLiteral("Send filed report as E-mail attachment"), this);
    mailattach->setObjectName(QStringLiteral("mailattach"));
    QStringList sizes;
    for (int s : kRepFontSizes)
        sizes << QString::number(s);
    pofontsize = combo(this, "pofontsize", sizes);
    pofontsize->setCurrentText(QStringLiteral("10"));
    ponumgraphs = combo(this, "ponumgraphs", {"1", "2", "3", "4"});
    ponumgraphs->setCurrentText(QStringLiteral("2"));
    auto *orient = new QWidget(this);
    poportrait = radio(orient, "poportrait", "Portrait");
    poportrait->setChecked(true);
    polandscape = radio(orient, "polandscape", "Landscape");
    QPushButton *graphbut = button(this, "graphbut", "11. Chart appearance...");
    QPushButton *dolocalbut = button(this, "dolocalbut", "Locally on this PC", "#016013");
    QPushButton *doremotebut = button(this, "doremotebut", "Remotely by the collector", "#016014");
    QPushButton *loadjobglobal = button(this, "loadjobglobal", "Load", "#016010");
    QPushButton *savejobglobal = button(this, "savejobglobal", "Save", "#016011");
    QPushButton *deletejobglobal = button(this, "deletejobglobal", "Delete", "#016012");
    QPushButton *defschedbut = button(this, "defschedbut", "Define/Update schedule");
    schedlabel = new QLabel(QStringLiteral("No schedule defined"), this);
    schedlabel->setObjectName(QStringLiteral("schedlabel"));
    QPushButton *loadjoblocal = button(this, "loadjoblocal", "Load", "#016010");
    QPushButton *savejoblocal = button(this, "savejoblocal", "Save", "#016011");
    QPushButton *deletejoblocal = button(this, "deletejoblocal", "Delete", "#016012");
    instruction = new QPlainTextEdit(this);
    instruction->setObjectName(QStringLiteral("instruction"));
    instruction->setReadOnly(true);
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
    auto *a = new QGridLayout;
    a->addWidget(loadjobglobal, 0, 0);
    a->addWidget(savejobglobal, 0, 1);
    a->addWidget(deletejobglobal, 0, 2);
    a->addWidget(defschedbut, 1, 0, 1, 3);
    a->addWidget(schedlabel, 2, 0, 1, 3);
    left->addWidget(group(this, "A. Global report definitions (collector)", a));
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
    auto *s4 = new QGridLayout;
    s4->addWidget(servlist, 0, 0, 1, 2);
    s4->addWidget(servselectall, 1, 0);
    s4->addWidget(servdeselectall, 1, 1);
    mid->addWidget(group(this, "4. Servers to report", s4), 1);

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
    auto *s9 = new QFormLayout;
    s9->addRow(seldest);
    s9->addRow(QStringLiteral("Email receiver(s) :"), ed_email);
    s9->addRow(mailattach);
    right->addWidget(group(this, "9. Output destination", s9));
    auto *o = new QHBoxLayout(orient);
    o->addWidget(poportrait);
    o->addWidget(polandscape);
    auto *s10 = new QFormLayout;
    s10->addRow(QStringLiteral("Font size :"), pofontsize);
    s10->addRow(QStringLiteral("Graphs per line :"), ponumgraphs);
    s10->addRow(orient);
    right->addWidget(group(this, "10. Printer options", s10));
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
    connect(servselectall, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < servlist->count(); ++i)
            servlist->item(i)->setCheckState(Qt::Checked);
    });
    connect(servdeselectall, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < servlist->count(); ++i)
            servlist->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(seldest, &QComboBox::currentIndexChanged, this, &Trepdef_f::destchange);
    connect(trendcombo, &QComboBox::currentIndexChanged, this, &Trepdef_f::destchange);
    connect(graphbut, &QPushButton::clicked, this, &Trepdef_f::graphbutClick);
    connect(dolocalbut, &QPushButton::clicked, this, &Trepdef_f::dolocalbutClick);
    connect(doremotebut, &QPushButton::clicked, this, &Trepdef_f::doremotebutClick);
    connect(loadjobglobal, &QPushButton::clicked, this, &Trepdef_f::loadjobglobalClick);
    connect(savejobglobal, &QPushButton::clicked, this, &Trepdef_f::savejobglobalClick);
    connect(deletejobglobal, &QPushButton::clicked, this, &Trepdef_f::deletejobglobalClick);
    connect(defschedbut, &QPushButton::clicked, this, &Trepdef_f::defschedbutClick);
    connect(loadjoblocal, &QPushButton::clicked, this, &Trepdef_f::loadjoblocalClick);
    connect(savejoblocal, &QPushButton::clicked, this, &Trepdef_f::savejoblocalClick);
    connect(deletejoblocal, &QPushButton::clicked, this, &Trepdef_f::deletejoblocalClick);
    connect(cancelbut, &QPushButton::clicked, this, [] { repgen1()->cancelrun(); });
    fillreplist();
    destchange();
}

void Trepdef_f::localformshow()
{
    targetserv = mytserv();
    ns->mytserv = targetserv;
    ns->mytcol = mytcol();
    job.clear();
    fillreplist();
    const QDate today = korv::clock().now().date();
    vardate_from->setDate(today);
    vardate_to->setDate(today);
    const QSignalBlocker block(servlist);
    servlist->clear();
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
    fillselections();
}

void Trepdef_f::fillreplist()
{
    replist->clear();
    for (int row : repgrouprows(groupsel->currentIndex())) {
        auto *item = new QListWidgetItem(replisttitle(row), replist);
        item->setData(Qt::UserRole, row);
        item->setCheckState(Qt::Unchecked);
    }
    static constexpr int kPage[] = {0, 1, 2, 3, 4, 0, 0, 0, 5};
    const int g = groupsel->currentIndex();
    selcrit->setCurrentIndex(g >= 0 && g < 9 ? kPage[g] : 0);
}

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
    d.dest = std::max(0, seldest->currentIndex());
    d.mail = ed_email->text();
    d.mailattach = mailattach->isChecked();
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
    mychartstring = d.chart;
    job = d.tolines();
    const QStringList problems = repdefproblems(d);
    for (const QString &p : problems)
        plat::showMessage(QStringLiteral("Error"), p);
    if (problems.contains(QStringLiteral("You must enter a valid E-mail receiver")))
        ed_email->setFocus();
    return problems.isEmpty();
}

void Trepdef_f::displayjob()
{
    const ReportDefinition d = ReportDefinition::fromlines(job);
    edtitle->setText(d.title);
    groupsel->setCurrentIndex(d.group >= 0 && d.group < groupsel->count() ? d.group : 0);
    fillreplist();
    // Items that are no number are skipped; the rest of the definition is shown all the same.
    for (int row : d.rep)
        for (int i = 0; i < replist->count(); ++i)
            if (replist->item(i)->data(Qt::UserRole).toInt() == row)
                replist->item(i)->setCheckState(Qt::Checked);
    {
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
    myschedstring = d.sched;
    schedlabel->setText(scheddescription(d.sched));
    mychartstring = d.chart;
    if (mychartstring.isEmpty())
        if (const std::optional<QString> def = chartdefault())
            mychartstring = *def;
    (d.order != 0 ? orderent : orderrep)->setChecked(true);
    destchange();
}

void Trepdef_f::destchange()
{
    mailattach->setEnabled(repattachallowed(seldest->currentIndex()));
}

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
    job = textlines(plat::cp1252::decode(f.readAll()));
    displayjob();
}

void Trepdef_f::savejoblocalClick()
{
    if (!collectjob())
        return;
    const std::optional<QString> path = pickfile(this, true);
    if (!path)
        return;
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

QStringList Trepdef_f::collectorlist()
{
    plat::StringGrid grid;
    mydocmd(u'O', QStringLiteral("I"), QStringLiteral("*.re1"), {}, {}, Receiver::of(grid));
    QString text = grid.cell(0, 0);
    text.replace(u'\r', u'\n');
    return text.split(u'\n', Qt::SkipEmptyParts);
}

void Trepdef_f::loadjobglobalClick()
{
    const std::optional<QString> name = pickname(this, 0, collectorlist(), QString());
    if (!name || name->isEmpty())
        return;
    plat::StringGrid grid;
    const RequestResult r =
        mydocmd(u'O', QStringLiteral("X"), *name + QStringLiteral(".re1"), {}, {}, Receiver::of(grid));
    if (r.rc != 0)
        return;
    job = textlines(grid.cell(0, 0));
    displayjob();
}

void Trepdef_f::savejobglobalClick()
{
    if (!collectjob())
        return;
    const std::optional<QString> name = pickname(this, 1, collectorlist(), edtitle->text());
    if (!name || name->isEmpty() || !validfilename(*name))
        return;
    mydocmd(u'P', QStringLiteral("G"), *name + QStringLiteral(".re1"),
            job.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), {}, Receiver{});
}

void Trepdef_f::deletejobglobalClick()
{
    const std::optional<QString> name = pickname(this, 2, collectorlist(), QString());
    if (!name || name->isEmpty())
        return;
    mydocmd(u'Y', QStringLiteral("B"), {}, *name + QStringLiteral(".re1"), {}, Receiver{});
}

void Trepdef_f::defschedbutClick()
{
    QPointer<Trepsched_f> dlg = new Trepsched_f(this);
    dlg->schedstring = myschedstring;
    // The dialog is released after the event loop's next turn: its result is read before.
    if (rundialog(dlg) != kDialogOk || !dlg)
        return;
    myschedstring = dlg->schedstring;
    schedlabel->setText(scheddescription(myschedstring));
}

void Trepdef_f::graphbutClick()
{
    QPointer<Tchartsetup_f> dlg = new Tchartsetup_f(this);
    dlg->chartstring = mychartstring;
    if (rundialog(dlg) != kDialogOk || !dlg)
        return;
    mychartstring = dlg->chartstring;
}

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
    const QPointer<Trepdef_f> self(this);
    repgen1()->startjob(job, labprogress);
    if (!self)
        return;
    cancelbut->hide();
    instruction->show();
}

void Trepdef_f::doremotebutClick()
{
    if (!collectjob())
        return;
    if (ReportDefinition::fromlines(job).dest == kDestScreen) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("Display of data can only be done locally"));
        return;
    }
    RequestResult r;
    {
        Cursor cursor;
        r = mydocmd(u'P', QStringLiteral("F"), {}, job.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                    {}, Receiver{});
    }
    if (r.rc == 0)
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("Job has finished on the collector"));
}

void Trepdef_f::print()
{
    repgen1()->print();
}

QString Trepdef_f::getprinthead() const
{
    return repgen1()->getprinthead();
}
