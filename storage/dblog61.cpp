/*
 * Reads the status of a server's database and recovery log and shows it as text lines, coloured
 * gauges and a grid of database spaces. The functions in korv::dblog are free of widgets: they
 * supply labels and selects for a server version and turn result columns into Gauge values, which
 * showgauge then draws. Labels, selects and gauge code are tied together by column position, so a
 * change to one of them has to be matched in the others. On each build the window is blanked
 * first, then the database, the log and the spaces are read in turn.
 */
#include "storage/dblog61.h"

#include "core/cmdrun.h"
#include "core/getlist.h"
#include "core/noticeline.h"
#include "core/topbar.h"
#include "platform/uiport.h"
#include "storage/backupdb.h"
#include "storage/extdbspace.h"
#include "storage/setdbrecovery.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"
#include "wire/globmod.h"
#include "wire/quoting.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace korv::dblog {

namespace {

QString size(int64_t mb)
{
    return formatmbint0(mb, korv::consolelocale());
}

// Common to the gauges that measure megabytes. Red means that the free space is strictly below
// redbelow: with a total of 20000, a use of 10500 and a limit of 10000, 9500 are free and the
// gauge is red, while exactly 10000 free is not. A redbelow of 0 switches the warning off.
Gauge space(const QString &head, int64_t total, int64_t used, int64_t redbelow)
{
    Gauge g;
    g.max = total;
    g.pos = used;
    g.red = redbelow > 0 && total - used < redbelow;
    g.label = head + size(total) + QStringLiteral(", free: ") + size(total - used);
    return g;
}

} // namespace

// Each label stands beside the value on the same line of the second memo, so the order must be
// that of the columns in dbselect. The 17th label and the 17th column must also appear from the
// same version, 630, on.
QStringList dblabels(int vers)
{
    QStringList l{QStringLiteral("Database name :"),
                  QStringLiteral("Total space (MB) :"),
                  QStringLiteral("Used space (MB) :"),
                  QStringLiteral("Free space (MB) :"),
                  QStringLiteral("Total pages :"),
                  QStringLiteral("Usable pages :"),
                  QStringLiteral("Used pages :"),
                  QStringLiteral("Free pages :"),
                  QStringLiteral("Buffer pool hit ratio :"),
                  QStringLiteral("Total buffer requests :"),
                  QStringLiteral("Sort overflows :"),
                  QStringLiteral("Package cache hit ratio :"),
                  QStringLiteral("Last reorganization :"),
                  QStringLiteral("Full device class name :"),
                  QStringLiteral("Incr. since last full :"),
                  QStringLiteral("Last complete backup :")};
    if (vers >= 630)
        l.append(QStringLiteral("Number of backup streams :"));
    return l;
}

// These match the first seven columns of logselect. The six columns that version 634 adds have no
// label, since they feed only the gauges.
QStringList loglabels()
{
    return {QStringLiteral("Total space (MB) :"),
            QStringLiteral("Used space (MB) :"),
            QStringLiteral("Free space (MB) :"),
            QStringLiteral("Active log directory :"),
            QStringLiteral("Archive log directory :"),
            QStringLiteral("Mirror log directory :"),
            QStringLiteral("Archive failover log directory :")};
}

// Besides the text lines, buildcontent takes gauge figures from this select by index: 1 is the
// total space, 3 the free space, 5 the usable pages and 6 the used pages. New columns therefore
// belong at the end.
QString dbselect(int vers)
{
    return QStringLiteral(
               "select database_name,tot_file_system_mb,used_db_space_mb,free_space_mb,total_pages,"
               "usable_pages,used_pages,free_pages,buff_hit_ratio,total_buff_req,sort_overflow,pkg_hit_ratio,"
               "last_reorg,full_dev_class,num_backup_incr,last_backup_date") +
           (vers >= 630 ? QStringLiteral(",num_backup_streams") : QString()) + QStringLiteral(" from db");
}

// The seven common columns come first, so indexes 0 to 6 mean the same for each version. From 634
// on, total and used pairs follow: 7 and 8 for the archive log, 9 and 10 for the mirror, 11 and 12
// for the failover. The version limit must equal the one in loggauges, which reads those pairs.
QString logselect(int vers)
{
    const QString head = QStringLiteral("select "
                                        "total_Space_mb,used_space_mb,free_space_mb,active_log_dir,arch_log_"
                                        "dir,mirror_log_dir,afailover_log_dir");
    if (vers < 634)
        return head + QStringLiteral(" from log");
    return head + QStringLiteral(",archlog_tol_fs_mb,archlog_used_fs_mb,mirlog_tol_fs_mb,mirlog_used_fs_mb,"
                                 "afailover_tol_fs_mb,afailover_used_fs_mb from log");
}

// The label repeats the texts as they were read, without locale formatting. No threshold applies
// to pages, so red keeps its default of false.
Gauge pagegauge(const QString &usable, const QString &used)
{
    Gauge g;
    g.max = getint64(usable);
    g.pos = getint64(used);
    g.label = QStringLiteral("Allocated pages, total: ") + usable + QStringLiteral(", used: ") + used;
    return g;
}

Gauge activeloggauge(const QString &total, const QString &used)
{
    return space(QStringLiteral("Active log allocated space, total: "), getint64(total), getint64(used),
                 kActiveLogRedMb);
}

// Takes the free space as its second argument, where activeloggauge takes the used space. With a
// total of 50000 and 8000 free, the position is 42000 and the gauge is red, because 8000 is below
// kFileSpaceRedMb.
Gauge dbgauge(const QString &total, const QString &free)
{
    const int64_t t = getint64(total);
    const int64_t f = getint64(free);
    return space(QStringLiteral("DB filespace, total: "), t, t - f, kFileSpaceRedMb);
}

// For a version below 634 only the labels are set, so range and position stay 0 and the bars are
// drawn empty.
LogGauges loggauges(const QStringList &log, int vers)
{
    LogGauges g;
    if (vers < 634) {
        g.archive.label = QStringLiteral("Archive log filespace. Works from ISP 6.3.4 and upwards");
        g.mirror.label = QStringLiteral("Mirror log filespace. Works from ISP 6.3.4 and upwards");
        g.failover.label = QStringLiteral("Failover filespace. Works from ISP 6.3.4 and upwards");
        return g;
    }
    // QStringList::value gives an empty string for an index past the end, so a row shorter than
    // expected doesn't cause an access out of range.
    const auto num = [&log](int i) { return getint64(log.value(i)); };
    g.archive = space(QStringLiteral("Archive log filespace, total: "), num(7), num(8), kFileSpaceRedMb);
    // The "not defined" label is set first and gives way to a real gauge only if a directory was
    // reported. The mirror's directory is column 5 and the failover's is column 6.
    g.mirror.label = QStringLiteral("Mirror log filespace (not defined)");
    // The limit of 0 means that the mirror gauge is never red, however little space is free.
    if (!log.value(5).trimmed().isEmpty())
        g.mirror = space(QStringLiteral("Mirror log filespace, total: "), num(9), num(10), 0);
    g.failover.label = QStringLiteral("Failover filespace (not defined)");
    if (!log.value(6).trimmed().isEmpty())
        g.failover = space(QStringLiteral("Failover filespace, total: "), num(11), num(12), kFileSpaceRedMb);
    return g;
}

} // namespace korv::dblog

using namespace korv::dblog;

namespace {

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    // Without wrapping, each entry keeps to one line. A wrapped value would push the lines below
    // it out of step with their labels in the neighbouring memo.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QProgressBar *gauge(QWidget *parent, const QString &name)
{
    auto *g = new QProgressBar(parent);
    g->setObjectName(name);
    g->setTextVisible(false);
    g->setFixedHeight(14);
    return g;
}

QLabel *gaugelabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// Lime, or red at the gauge's threshold; values scaled into the bar's int range.
void showgauge(QProgressBar *bar, QLabel *lab, const Gauge &g)
{
    // The upper bound is raised to at least 0 before it is used, as std::clamp requires the lower
    // bound not to exceed the upper. A used figure above the total is drawn as a full bar.
    int64_t max = std::max<int64_t>(g.max, 0),
            pos = std::clamp<int64_t>(g.pos, 0, std::max<int64_t>(g.max, 0));
    // Both numbers are divided by the same factor, so the filled share stays nearly the same. A
    // max of 2000000000 is above the limit of 1073741823 and becomes 1953125, and a pos of
    // 1000000000 becomes 976562.
    while (max > std::numeric_limits<int>::max() / 2) {
        max /= 1024;
        pos /= 1024;
    }
    // The maximum is at least 1 because QProgressBar treats a range of 0 to 0 as "busy" and
    // animates the bar instead of showing it empty.
    bar->setRange(0, int(std::max<int64_t>(max, 1)));
    bar->setValue(int(pos));
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, g.red ? QColor(Qt::red) : QColor(0x00, 0xFF, 0x00));
    bar->setPalette(p);
    bar->setProperty("red", g.red);
    lab->setText(g.label);
}

} // namespace

Tdblog61_f::Tdblog61_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dblog61_f"));
    setWindowTitle(QStringLiteral("Database and log status"));
    capsave = windowTitle();
    auto *lay = new QVBoxLayout(this);

    // A panel: the labels and values side by side, then label and bar of each gauge.
    struct GaugeSlot
    {
        // Addresses of the window's own member pointers. The panel lambda stores the widgets it
        // creates through them, so these members are null until their panel has been built.
        QProgressBar **bar;
        QLabel **lab;
        const char *barname, *labname;
    };
    // Builds one group box and hands its widgets back through references to member pointers. The
    // name is the stem of the object names: "dbmemo" gives "dbmemo1", "dbmemo2" and "dbmemonote".
    const auto panel = [this](const QString &title, QPlainTextEdit *&labels, QPlainTextEdit *&values,
                              QLabel *&note, const QString &name, std::initializer_list<GaugeSlot> gauges) {
        auto *box = new QGroupBox(title, this);
        auto *boxlay = new QVBoxLayout(box);
        auto *memos = new QHBoxLayout;
        labels = memo(box, name + u'1');
        values = memo(box, name + u'2');
        memos->addWidget(labels);
        memos->addWidget(values, 1);
        boxlay->addLayout(memos, 1);
        // A read that failed is told on a line of its own: the values box is as wide as its
        // lines, and a long reason there would widen the window.
        note = new korv::NoticeLine(box);
        note->setObjectName(name + QStringLiteral("note"));
        note->hide();
        boxlay->addWidget(note);
        for (const GaugeSlot &g : gauges) {
            *g.lab = gaugelabel(box, QLatin1String(g.labname));
            *g.bar = gauge(box, QLatin1String(g.barname));
            boxlay->addWidget(*g.lab);
            boxlay->addWidget(*g.bar);
        }
        return box;
    };
    QGroupBox *dbbox = panel(
        QStringLiteral("Database"), dbmemo1, dbmemo2, dbnote, QStringLiteral("dbmemo"),
        {{&dbGauge, &dblab, "dbGauge", "dblab"}, {&dbpagegauge, &dbpagelab, "dbpagegauge", "dbpagelab"}});
    QGroupBox *logbox = panel(QStringLiteral("Log"), logmemo1, logmemo2, lognote, QStringLiteral("logmemo"),
                              {{&actloggauge, &actloglab, "actloggauge", "actloglab"},
                               {&archloggauge, &archloglab, "archloggauge", "archloglab"},
                               {&mirrorgauge, &mirrorlab, "mirrorgauge", "mirrorlab"},
                               {&failovergauge, &failoverlab, "failovergauge", "failoverlab"}});
    auto *top = new QHBoxLayout;
    top->addWidget(dbbox, 1);
    top->addWidget(logbox, 1);
    lay->addLayout(top, 2);

    // The memos' popup.
    auto *dbmenu = new QMenu(this);
    dbmenu->addAction(QStringLiteral("Backup DB ..."), this, [this] { backupdbClick(); });
    dbmenu->addAction(QStringLiteral("Set DB recovery..."), this, [this] { setdbrecoveryClick(); });
    dbmenu->addAction(QStringLiteral("Set DB report mode..."), this, [this] { setdbreportmodeClick(); });
    dbmenu->addAction(QStringLiteral("Update now"), this, [this] { updatecontent(); });
    auto *logmenu = new QMenu(this);
    logmenu->addAction(QStringLiteral("Update now"), this, [this] { updatecontent(); });
    // Both memos of a panel get the same menu, so it makes no difference whether the label or the
    // value side is clicked.
    for (auto [w, menu] : {std::pair{dbmemo1, dbmenu}, std::pair{dbmemo2, dbmenu},
                           std::pair{logmemo1, logmenu}, std::pair{logmemo2, logmenu}}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal reports the position relative to the memo, while a popup needs screen
        // coordinates. The pointers are captured by value because the loop variables are gone by
        // the time the signal fires.
        connect(w, &QWidget::customContextMenuRequested, this,
                [w, menu](const QPoint &pos) { menu->popup(w->mapToGlobal(pos)); });
    }

    auto *spaces = new QGroupBox(QStringLiteral("DB space(s)"), this);
    lay->addWidget(spaces, 1);
    list = new korv::ListBlock(
        this, spaces, QStringLiteral("hg"), 0,
        {{QStringLiteral("Location"), 200, -1, QStringLiteral("location")},
         {QStringLiteral("Total space"), 150, -3, QStringLiteral("total_fs_size_mb"), 0, false},
         {QStringLiteral("Used space"), 150, -3, QStringLiteral("used_fs_size_mb"), 0, false},
         {QStringLiteral("Free space"), 150, -3, QStringLiteral("free_space_mb"), 0, false}},
        {{QStringLiteral("Extend DB space"),
          QStringLiteral("extdbspace"),
          0,
          -1,
          {},
          [this] { extdbspaceClick(); }}},
        // The status of the database and the log has no top bar.
        korv::kNoTopbar);
    resize(900, 620);
    // Has to follow the building of all widgets, since buildcontent uses the memos, gauges, notes
    // and list without null checks.
    Loaded();
}

void Tdblog61_f::buildcontent()
{
    korv::BuildScope scope(*this);
    dbmemo2->clear();
    logmemo2->clear();
    // The gauges go with the values: what could not be read shows nothing of an earlier read,
    // nor of the server the window targeted before.
    for (const auto &[bar, lab] : {std::pair{dbGauge, dblab}, std::pair{dbpagegauge, dbpagelab},
                                   std::pair{actloggauge, actloglab}, std::pair{archloggauge, archloglab},
                                   std::pair{mirrorgauge, mirrorlab}, std::pair{failovergauge, failoverlab}})
        showgauge(bar, lab, {});
    // Fetched once, so that the labels, both selects and loggauges work from the same version
    // within one build.
    const int vers = targetvers();
    dbmemo1->setPlainText(dblabels(vers).join(u'\n'));
    logmemo1->setPlainText(loglabels().join(u'\n'));

    // Each read stands alone: what could not be read is told on its panel, and the rest is read
    // and drawn all the same.
    const auto read = [&](const QString &select, QLabel *note, const QString &what) {
        // Returns the first row as a list of cells, or an empty list if the read wasn't complete.
        // The callers take an empty list as the sign to leave their panel blank.
        plat::StringGrid g;
        const korv::RequestResult r =
            scope.take(mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(g)), true);
        // A read that was cancelled is not reported as a failure; its panel simply stays blank.
        const bool told = !r.complete() && !r.cancelled;
        // The empty text on success also removes the notice of an earlier failed read.
        korv::setnotice(note, told ? what + QStringLiteral(" could not be read: ") +
                                         korv::failurewhy(r.failed, false)
                                   : QString());
        note->setVisible(told);
        QStringList row;
        for (int c = 0; r.complete() && c < g.colCount(); ++c)
            row.append(g.cell(c, 0));
        return row;
    };
    const QStringList dbrow = read(dbselect(vers), dbnote, QStringLiteral("The database"));
    if (!dbrow.isEmpty()) {
        dbmemo2->setPlainText(dbrow.join(u'\n'));
        showgauge(dbpagegauge, dbpagelab, pagegauge(dbrow.value(5), dbrow.value(6)));
        showgauge(dbGauge, dblab, dbgauge(dbrow.value(1), dbrow.value(3)));
    }
    const QStringList logrow = read(logselect(vers), lognote, QStringLiteral("The log"));
    if (!logrow.isEmpty()) {
        // Only the seven labelled columns are shown; the rest of a 13-column row goes to the
        // gauges through loggauges.
        logmemo2->setPlainText(logrow.mid(0, 7).join(u'\n'));
        showgauge(actloggauge, actloglab, activeloggauge(logrow.value(0), logrow.value(1)));
        const LogGauges lg = loggauges(logrow, vers);
        showgauge(archloggauge, archloglab, lg.archive);
        showgauge(mirrorgauge, mirrorlab, lg.mirror);
        showgauge(failovergauge, failoverlab, lg.failover);
    }

    list->select(scope, QStringLiteral(" from dbspace"));
    list->show();
}

// Doesn't look at the dialog's result and doesn't rebuild the window, in contrast to the two
// dialogs below, which rebuild it when they end with kDialogOk.
void Tdblog61_f::backupdbClick()
{
    rundialog(new Tbackupdb_f(this));
}

void Tdblog61_f::extdbspaceClick()
{
    if (rundialog(new Textdbspace_f(this)) == kDialogOk)
        updatecontent();
}

void Tdblog61_f::setdbrecoveryClick()
{
    if (rundialog(new Tsetdbrecovery_f(this)) == kDialogOk)
        updatecontent();
}

void Tdblog61_f::setdbreportmodeClick()
{
    const QString choice =
        asklist(this, QStringLiteral("Select database report mode"), QStringLiteral("Partial;None;Full"));
    // A blank choice ends the action silently: no command is sent and no error is shown.
    if (choice.trimmed().isEmpty())
        return;
    const korv::Quoted mode = korv::ispname(u"Report mode", choice);
    if (!mode) {
        plat::showMessage(QStringLiteral("Error"), mode.error);
        return;
    }
    // The command runner tells a failure in the log window; nothing else follows the command.
    (void)performcmd(QStringLiteral("set dbreportmode ") + mode.text, QString(), mytcol(), mytserv());
}
