/*
 * Shows the database and log status in two side-by-side panels, each with labels, values and a
 * vertical percentage bar, and offers the maintenance commands in a popup menu for each panel. The
 * functions in korv::dblogold turn result rows into display lines without touching widgets, and
 * buildcontent feeds them with one-row selects. Menu actions end in a command or a dialog, and
 * nearly all of them then rebuild the window so that the figures reflect the outcome. Labels and
 * values are matched by line number alone.
 */
#include "storage/dblogold.h"

#include "core/cmdrun.h"
#include "core/getlist.h"
#include "core/gettext.h"
#include "platform/uiport.h"
#include "storage/backupdb.h"
#include "storage/dbtrigdlg.h"
#include "wire/quoting.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace korv::dblogold {

// The order is that of the lines made by dbvalues, not that of the columns in dbselect, which
// differ from the eighth column on.
QStringList dblabels()
{
    return {QStringLiteral("Available space (MB) :"), QStringLiteral("Assigned capacity (MB) :"),
            QStringLiteral("Max. extension (MB) :"),  QStringLiteral("Max. reduction (MB) :"),
            QStringLiteral("% utilized :"),           QStringLiteral("Max. % utilized :"),
            QStringLiteral("Cache hit % :"),          QStringLiteral("Last good backup :"),
            QStringLiteral("Incremental backups :"),  QStringLiteral("Changed since backup (MB) :"),
            QStringLiteral("Spacetrigger % :")};
}

// One label for each of the ten lines made by logvalues: seven columns as read, the reset date,
// the trigger and the log mode.
QStringList loglabels()
{
    return {QStringLiteral("Available space (MB) :"), QStringLiteral("Assigned capacity (MB) :"),
            QStringLiteral("Max. extension (MB) :"),  QStringLiteral("Max. reduction (MB) :"),
            QStringLiteral("% utilized :"),           QStringLiteral("Max. % utilized :"),
            QStringLiteral("Consumption (MB) :"),     QStringLiteral("Consumption reset date :"),
            QStringLiteral("Spacetrigger % :"),       QStringLiteral("Logmode :")};
}

// Three columns are never shown as they are: pct_utilized (index 4) drives the gauge, and
// usable_pages (8) and used_pages (9) go into pctutilized. The other functions read this row by
// index, so the order is fixed.
QString dbselect()
{
    return QStringLiteral(
        "select avail_space_mb,capacity_mb,max_extension_mb,max_reduction_mb,pct_utilized,"
        "max_pct_utilized,cache_hit_pct,last_backup_date,usable_pages,used_pages,num_backup_incr,"
        "backup_chg_mb from db");
}

QString logselect()
{
    // The log's consumption since its last reset is the column CUMULATIVE_CONSUMPTION.
    return QStringLiteral("select avail_space_mb,capacity_mb,max_extension_mb,max_reduction_mb,pct_utilized,"
                          "max_pct_utilized,cumulative_consumption,consumption_date from log");
}

// Computes the percentage from page counts, to one decimal: 1234 used of 5000 usable pages is
// 24.68, shown as "24.7", or "24,7" where the locale's separator is a comma. Text that isn't a
// number gives an empty result, and so does a total of 0 or less, which also rules out a division
// by zero.
QString pctutilized(const QString &used, const QString &usable, const FormatLocale &loc)
{
    bool okused = false, okusable = false;
    const double u = used.trimmed().toDouble(&okused), total = usable.trimmed().toDouble(&okusable);
    if (!okused || !okusable || total <= 0)
        return {};
    QString text = QString::number(u * 100.0 / total, 'f', 1);
    text.replace(u'.', loc.decimalseparator);
    return text;
}

// Cuts at the first point: "2024-03-05 10:20:30.000000" becomes "2024-03-05 10:20:30". A stamp
// without a point is returned unchanged.
QString withoutfraction(const QString &stamp)
{
    const qsizetype dot = stamp.indexOf(u'.');
    return dot < 0 ? stamp : stamp.left(dot);
}

// Makes eleven lines whatever the length of the row. The first four columns are padded with empty
// strings and the others come from value(), which gives an empty string past the end, so an empty
// row still leaves "Not defined" beside the trigger label on the last line.
QStringList dbvalues(const QStringList &db, const QString &trigger, const FormatLocale &loc)
{
    QStringList l = db.mid(0, 4);
    while (l.size() < 4)
        l.append(QString());
    l << pctutilized(db.value(9), db.value(8), loc) << db.value(5) << db.value(6)
      << withoutfraction(db.value(7)) << db.value(10) << db.value(11)
      << (trigger.isEmpty() ? QStringLiteral("Not defined") : trigger);
    return l;
}

// Columns 0 to 6 are passed on as read, so the utilization here is the server's own figure and not
// one computed from pages as in dbvalues. The padding to seven keeps the date, trigger and log
// mode on their lines when the row is short.
QStringList logvalues(const QStringList &log, const QString &trigger, const QString &logmode)
{
    QStringList l = log.mid(0, 7);
    while (l.size() < 7)
        l.append(QString());
    l << withoutfraction(log.value(7)) << (trigger.isEmpty() ? QStringLiteral("Not defined") : trigger)
      << logmode;
    return l;
}

// Accepts a decimal comma or point and drops the fraction: "87,9" gives 87. Results are held
// within 0 to 100, so "120" gives 100, and text that isn't a number gives 0.
int gaugepercent(const QString &pct)
{
    QString t = pct.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble reads the C locale
    // The parser also accepts "nan" and "inf", and converting a NaN to int is undefined, so the
    // check has to come before the cast.
    if (!ok || !std::isfinite(v))
        return 0;
    return int(std::clamp(std::trunc(v), 0.0, 100.0));
}

} // namespace korv::dblogold

using namespace korv::dblogold;

namespace {

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

// The colour is decided on the same whole percentage that the bar displays, so a fraction cut off
// by gaugepercent can't tip it to red.
void showgauge(QProgressBar *bar, int pct)
{
    bar->setValue(pct);
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, gaugered(pct) ? QColor(Qt::red) : QColor(0x00, 0x80, 0x00));
    bar->setPalette(p);
    bar->setProperty("red", gaugered(pct));
}

// The first cell of a one-row select; empty when it gave no row.
QString firstcell(const plat::StringGrid &g)
{
    return g.rowCount() > 0 ? g.cell(0, 0) : QString();
}

} // namespace

Tdblog_f::Tdblog_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dblog_f"));
    setWindowTitle(QStringLiteral("Database and log status"));
    capsave = windowTitle();
    auto *lay = new QHBoxLayout(this);
    // The last three parameters are references to member pointers, so each call fills in the
    // window's own members. The bar's range of 0 to 100 fits what gaugepercent returns.
    const auto panel = [this, lay](const QString &title, const QString &name, QPlainTextEdit *&labels,
                                   QPlainTextEdit *&values, QProgressBar *&bar) {
        auto *box = new QGroupBox(title, this);
        auto *boxlay = new QHBoxLayout(box);
        labels = memo(box, name + QStringLiteral("memo1"));
        values = memo(box, name + QStringLiteral("memo2"));
        bar = new QProgressBar(box);
        bar->setObjectName(name + QStringLiteral("gauge"));
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        boxlay->addWidget(labels);
        boxlay->addWidget(values, 1);
        boxlay->addWidget(bar);
        lay->addWidget(box, 1);
    };
    panel(QStringLiteral("Database"), QStringLiteral("db"), dbmemo1, dbmemo2, dbgauge);
    panel(QStringLiteral("Log"), QStringLiteral("log"), logmemo1, logmemo2, loggauge);

    // Returns a menu handler for one trigger dialog; the dialog is created on each click, not
    // here. The handler keeps just the pointer to cls, so the argument must be a string literal or
    // live as long. The result of dbtriggerdialog is dereferenced at once, so the class name must
    // be one that it knows.
    const auto trig = [this](const char *cls) {
        return [this, cls] {
            triggerdialog(new Tdbtrigdlg_f(this, *korv::dbtriggerdialog(QLatin1String(cls))));
        };
    };
    dbmenu = new QMenu(this);
    // Runs its dialog directly, so no rebuild follows, in contrast to the trigger dialogs, which
    // go through triggerdialog.
    dbmenu->addAction(QStringLiteral("Backup DB"), this, [this] { rundialog(new Tbackupdb_f(this)); });
    dbmenu->addAction(QStringLiteral("Extend DB"), this, [this] { sizeclick(true, QStringLiteral("db")); });
    dbmenu->addAction(QStringLiteral("Reduce DB"), this, [this] { sizeclick(false, QStringLiteral("db")); });
    dbmenu->addAction(QStringLiteral("Reset max. pct utilized"), this, [this] {
        runandrebuild(QStringLiteral("reset dbmaxutilization"),
                      QStringLiteral("DB max utilization was reset"));
    });
    dbmenu->addAction(QStringLiteral("Reset buffer pool statistics"), this, [this] {
        runandrebuild(QStringLiteral("reset bufpool"), QStringLiteral("Buffer pool statistics was reset"));
    });
    dbmenu->addAction(QStringLiteral("Define DB backup trigger"), this, trig("Tdefdbtrig_f"));
    dbmenu->addAction(QStringLiteral("Delete DB backup trigger"), this, [this] {
        runandrebuild(QStringLiteral("delete dbbackuptrigger"), QStringLiteral("DB backup trigger deleted"));
    });
    dbmenu->addAction(QStringLiteral("Update DB backup trigger"), this, trig("Tupddbtrig_f"));
    dbmenu->addAction(QStringLiteral("Define DB space trigger"), this, trig("Tdefdbspacetrig_f"));
    dbmenu->addAction(QStringLiteral("Delete DB space trigger"), this, [this] {
        runandrebuild(QStringLiteral("delete spacetrigger db"),
                      QStringLiteral("DB space trigger was deleted"));
    });
    dbmenu->addAction(QStringLiteral("Update DB space trigger"), this, trig("Tupddbspacetrig_f"));
    dbmenu->addAction(QStringLiteral("Update now"), this, [this] { updatecontent(); });

    logmenu = new QMenu(this);
    logmenu->addAction(QStringLiteral("Extend log"), this,
                       [this] { sizeclick(true, QStringLiteral("log")); });
    logmenu->addAction(QStringLiteral("Reduce log"), this,
                       [this] { sizeclick(false, QStringLiteral("log")); });
    logmenu->addAction(QStringLiteral("Reset log consumption"), this, [this] {
        runandrebuild(QStringLiteral("reset logconsumption"), QStringLiteral("Log consumption was reset"));
    });
    logmenu->addAction(QStringLiteral("Reset max. pct utilized"), this, [this] {
        runandrebuild(QStringLiteral("reset logmaxutilization"),
                      QStringLiteral("Log max utilization was reset"));
    });
    logmenu->addAction(QStringLiteral("Set logmode"), this, [this] { setlogmode(); });
    logmenu->addAction(QStringLiteral("Define log space trigger"), this, trig("Tdeflogspacetrig_f"));
    logmenu->addAction(QStringLiteral("Delete log space trigger"), this, [this] {
        runandrebuild(QStringLiteral("delete spacetrigger log"),
                      QStringLiteral("Log space trigger was deleted"));
    });
    logmenu->addAction(QStringLiteral("Update log space trigger"), this, trig("Tupdlogspacetrig_f"));
    logmenu->addAction(QStringLiteral("Update now"), this, [this] { updatecontent(); });
    // Each panel's menu opens from its labels as well as from its values. The handler captures the
    // pointers by value, since the loop variables don't outlive the loop.
    for (auto [w, menu] : {std::pair{dbmemo1, dbmenu}, std::pair{dbmemo2, dbmenu},
                           std::pair{logmemo1, logmenu}, std::pair{logmemo2, logmenu}}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [w, menu](const QPoint &pos) { menu->popup(w->mapToGlobal(pos)); });
    }
    resize(760, 330);
    // Comes after the panels and menus, because buildcontent uses the memos and bars without null
    // checks.
    Loaded();
}

void Tdblog_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The gauges and values go together: what could not be read shows nothing of an earlier
    // read, nor of the server the window targeted before.
    dbmemo2->clear();
    // Both panels are blanked before the first read, since any of the early returns below would
    // otherwise leave old figures on the screen.
    logmemo2->clear();
    for (QProgressBar *bar : {dbgauge, loggauge}) {
        bar->setRange(0, 100);
        showgauge(bar, 0);
    }
    dbmemo1->setPlainText(dblabels().join(u'\n'));
    logmemo1->setPlainText(loglabels().join(u'\n'));
    // Turns the first row into a list, or gives an empty list if the select returned no row.
    const auto row = [](const plat::StringGrid &g) {
        QStringList r;
        for (int c = 0; c < g.colCount() && g.rowCount() > 0; ++c)
            r.append(g.cell(c, 0));
        return r;
    };
    plat::StringGrid db, dbtrig, log, logtrig, status;
    // The database panel is drawn only when both of its reads are complete. The || stops at the
    // first failure, so the trigger select isn't sent after a failed database select, and the
    // return then leaves the log panel blank too.
    if (!scope.take(mydocmd(u'S', dbselect(), {}, {}, {}, korv::Receiver::of(db))).complete() ||
        !scope
             .take(mydocmd(u'S', QStringLiteral("select fullpct from dbspacetrigger"), {}, {}, {},
                           korv::Receiver::of(dbtrig)))
             .complete())
        return;
    const QStringList dbrow = row(db);
    dbmemo2->setPlainText(dbvalues(dbrow, firstcell(dbtrig), korv::consolelocale()).join(u'\n'));
    // The bar uses the server's pct_utilized, while the text line beside it is computed from page
    // counts, so the two need not agree to the last digit.
    showgauge(dbgauge, gaugepercent(dbrow.value(4)));

    // The log panel needs all three reads. If one of them fails, its values stay blank, but the
    // database panel drawn above remains.
    if (!scope.take(mydocmd(u'S', logselect(), {}, {}, {}, korv::Receiver::of(log))).complete() ||
        !scope
             .take(mydocmd(u'S', QStringLiteral("select fullpct from logspacetrigger"), {}, {}, {},
                           korv::Receiver::of(logtrig)))
             .complete() ||
        !scope
             .take(mydocmd(u'S', QStringLiteral("select logmode from status"), {}, {}, {},
                           korv::Receiver::of(status)))
             .complete())
        return;
    const QStringList logrow = row(log);
    logmemo2->setPlainText(logvalues(logrow, firstcell(logtrig), firstcell(status)).join(u'\n'));
    showgauge(loggauge, gaugepercent(logrow.value(4)));
}

// Rebuilds the window whether or not the command succeeded; the return value tells which it was.
bool Tdblog_f::runandrebuild(const QString &command, const QString &okmsg)
{
    const bool done = myperformcmd(command, okmsg);
    updatecontent();
    return done;
}

// The word in what is used twice: it goes into the command as it stands, and it selects the
// message, where anything other than "db" counts as the log. With extend true, what "db" and a
// checked amount of 100, the command is "extend db 100".
void Tdblog_f::sizeclick(bool extend, const QString &what)
{
    const QString answer = asktext(this,
                                   extend ? QStringLiteral("Select amount to be extended (MB)")
                                          : QStringLiteral("Select amount to be reduced (MB)"),
                                   QString());
    if (answer.trimmed().isEmpty())
        return;
    // The amount must be from 1 to 99999999. A refused amount is reported and ends the action
    // before a command is sent or the window is rebuilt.
    const korv::Quoted mb = korv::ispnumber(u"Megabytes", answer, 1, 99999999);
    if (!mb) {
        plat::showMessage(QStringLiteral("Error"), mb.error);
        return;
    }
    const bool db = what == u"db";
    const QString okmsg =
        extend ? (db ? QStringLiteral("DB extend initiated") : QStringLiteral("Log extend initiated"))
               : (db ? QStringLiteral("DB was reduced") : QStringLiteral("Log was reduced"));
    runandrebuild((extend ? QStringLiteral("extend ") : QStringLiteral("reduce ")) + what + u' ' + mb.text,
                  okmsg);
}

// A blank choice ends quietly, without a command or a rebuild. Otherwise the choice passes ispname
// before it becomes part of the command, and the rebuild in runandrebuild then reads the mode back
// from the status table.
void Tdblog_f::setlogmode()
{
    const QString choice =
        asklist(this, QStringLiteral("Select logmode"), QStringLiteral("Normal;Rollforward"));
    if (choice.trimmed().isEmpty())
        return;
    const korv::Quoted mode = korv::ispname(u"Logmode", choice);
    if (!mode) {
        plat::showMessage(QStringLiteral("Error"), mode.error);
        return;
    }
    runandrebuild(QStringLiteral("set logmode ") + mode.text, QStringLiteral("Logmode has been set"));
}

// The dialog's result is ignored and the window is rebuilt even after a cancel, so that the space
// trigger lines always come from a new read.
void Tdblog_f::triggerdialog(Tblockform *dlg)
{
    rundialog(dlg);
    updatecontent();
}
