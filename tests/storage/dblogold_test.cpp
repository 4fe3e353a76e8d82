// The database and log status and volumes windows of servers before 6.1 and their trigger
// dialogs against a simulated 5.5 server, and their line and volume rules without widgets.
#include "core/cmdrun.h"
#include "core/genlog.h"
#include "core/gettext.h"
#include "display/cmdrules.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/optionsed.h"
#include "sim/collector/faults.h"
#include "storage/dblogold.h"
#include "storage/dblogvol.h"
#include "storage/dbtrigdlg.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/simservers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korv::dblogold;
using korv::dblogvol::actedvolume;

// Checks the text rules behind the status window with plain strings, so neither a server nor a
// widget takes part.
TEST(DbLogOldLines, FiguresDatesTriggersAndGauges)
{
    korv::FormatLocale comma;
    comma.decimalseparator = u',';
    // used, usable -> "% utilized"; no usable pages give an empty line, not a division by zero.
    EXPECT_EQ(pctutilized(QStringLiteral("750"), QStringLiteral("1000"), comma), QStringLiteral("75,0"));
    // 1 of 3 is 33.333 percent, cut to one decimal. A default FormatLocale writes a point, where
    // the one above writes a comma.
    EXPECT_EQ(pctutilized(QStringLiteral("1"), QStringLiteral("3"), korv::FormatLocale{}),
              QStringLiteral("33.3"));
    EXPECT_EQ(pctutilized(QStringLiteral("10"), QStringLiteral("0"), comma), QString());
    EXPECT_EQ(pctutilized(QStringLiteral("10"), QString(), comma), QString());

    const QStringList db{QStringLiteral("8192"), QStringLiteral("6144"),
                         QStringLiteral("2048"), QStringLiteral("1000"),
                         QStringLiteral("91.3"), QStringLiteral("93.4"),
                         QStringLiteral("98.1"), QStringLiteral("2026-12-10 02:00:00"),
                         QStringLiteral("0"),    QStringLiteral("17"),
                         QStringLiteral("3"),    QStringLiteral("312.4")};
    const QStringList lines = dbvalues(db, QString(), comma);
    // An assertion, not an expectation, since the lines below are read by index. One line per
    // label keeps the two memos of the window side by side.
    ASSERT_EQ(lines.size(), dblabels().size());
    EXPECT_EQ(lines.mid(0, 4), db.mid(0, 4));
    EXPECT_EQ(lines[4], QString());                             // usable pages 0
    EXPECT_EQ(lines[7], QStringLiteral("2026-12-10 02:00:00")); // no fraction: as it came
    EXPECT_EQ(lines[8], QStringLiteral("3"));
    EXPECT_EQ(lines[10], QStringLiteral("Not defined"));
    EXPECT_EQ(withoutfraction(QStringLiteral("2026-12-10 02:00:00.000000")),
              QStringLiteral("2026-12-10 02:00:00"));

    // The eight fields of the log are followed by the trigger's percentage and the log mode, which
    // makes ten lines. The last three are compared here: the date without its fraction, then "85"
    // and "ROLLFORWARD" as they were passed in.
    const QStringList log =
        logvalues({QStringLiteral("2048"), QStringLiteral("1020"), QStringLiteral("1028"),
                   QStringLiteral("500"), QStringLiteral("35.5"), QStringLiteral("42.8"),
                   QStringLiteral("185203.55"), QStringLiteral("2025-11-08 10:00:00.000000")},
                  QStringLiteral("85"), QStringLiteral("ROLLFORWARD"));
    EXPECT_EQ(log.size(), loglabels().size());
    EXPECT_EQ(log.mid(7), (QStringList{QStringLiteral("2025-11-08 10:00:00"), QStringLiteral("85"),
                                       QStringLiteral("ROLLFORWARD")}));

    // The gauges read either separator whatever the console's locale, and turn red above 90.
    const struct
    {
        const char *text;
        int pct;
        bool red;
    } gauges[] = {
        {"93.4", 93, true}, {"93,4", 93, true}, {"90.9", 90, false}, {"", 0, false}, {"n/a", 0, false}};
    // The percentage is cut, not rounded: "90.9" gives 90 and stays below the red limit, where
    // rounding would give 91 and turn the gauge red. Empty text and text that is no number both
    // count as 0.
    for (const auto &g : gauges) {
        EXPECT_EQ(gaugepercent(QLatin1String(g.text)), g.pct) << g.text;
        EXPECT_EQ(gaugered(gaugepercent(QLatin1String(g.text))), g.red) << g.text;
    }
}

// A volume row holds three pairs of name and status in columns 0 to 5, then the sizes. A status
// column leads to the name on its left, so column 1 acts on the name in column 0. An empty result
// means there is nothing to act on.
TEST(DbLogVolumes, TheCellPicksTheCopyOfItsPair)
{
    const QStringList row{QStringLiteral("/tsm/db/db01.dsm"),
                          QStringLiteral("Sync'd"),
                          QStringLiteral("ab"),
                          QStringLiteral("Sync'd"),
                          QString(),
                          QStringLiteral("Undefined"),
                          QStringLiteral("2048"),
                          QStringLiteral("2048"),
                          QStringLiteral("1024")};
    EXPECT_EQ(actedvolume(0, row), QStringLiteral("/tsm/db/db01.dsm"));
    EXPECT_EQ(actedvolume(1, row), QStringLiteral("/tsm/db/db01.dsm"));
    EXPECT_EQ(actedvolume(3, row), QString()); // "ab": two characters are no volume name
    EXPECT_EQ(actedvolume(5, row), QString()); // no third copy
    EXPECT_EQ(actedvolume(6, row), QString()); // "Available"
    // A column of -1 is a grid without a current cell.
    EXPECT_EQ(actedvolume(-1, row), QString());
}

namespace {

// Adds a 5.5 server named OLD55 to the simulated console and keeps track of the windows opened on
// it.
class DbLogOld : public testsupport::OpsSim
{
protected:
    void SetUp() override
    {
        OpsSim::SetUp();
        // A fatal assertion in the base SetUp only ends that function. Without this return the
        // code below would go on with a service that may not be there.
        if (HasFatalFailure())
            return;
        sim::ServerFacts facts;
        facts.name = QStringLiteral("OLD55");
        facts.version = 5;
        facts.release = 5;
        facts.level = 0;
        // The result is the server's index in the collector and in the server table; it is
        // negative when the definition failed, so it is checked before it is used as an index.
        old = testsupport::defineserverat(svc->collector(), servarr.row(0), facts,
                                          QStringLiteral("old55.example.net"));
        ASSERT_GE(old, 0);
        // Row -1 of the server table gets the same entry as row 0, so that both know OLD55 under
        // the same index.
        servarr.row(-1)[old] = servarr.row(0)[old];
    }
    void TearDown() override
    {
        // Windows are deleted before the base class takes down the simulation they talk to. A
        // window that is already gone has left a null pointer here, and deleting null does
        // nothing.
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        OpsSim::TearDown();
    }
    // The window has no parent, so the fixture owns it. It is listed before settarget loads it,
    // and so is deleted even if loading goes wrong.
    template <class W> W *open()
    {
        auto *w = new W(nullptr);
        windows.append(w);
        w->settarget(QStringLiteral("OLD55"), 0);
        return w;
    }
    // A statement straight on the 5.5 server; its rows' cells joined by "|".
    QStringList olddb(const QString &sql)
    {
        QStringList out;
        // Runs directly in the collector on the server at index old, without passing through the
        // console. It also takes DELETE and UPDATE statements, with which the tests change the
        // server's state behind the window's back.
        svc->collector().withIsp(old, [&](sim::IspServer &s) {
            QList<QVariantList> rows;
            s.db().query(sql, {}, &rows);
            for (const QVariantList &r : rows) {
                QStringList cells;
                // A null cell becomes an empty string, so it cannot be told from empty text; a
                // test that needs the difference selects IS NULL instead.
                for (const QVariant &v : r)
                    cells << v.toString();
                out << cells.join(u'|');
            }
            // The callback has to return a result; the rows leave through the captured list.
            return sim::IspResult{};
        });
        return out;
    }
    // Commands sent other than queries.
    QStringList changes() const
    {
        QStringList out;
        // The prefixes are matched with their case and exactly as written, so "q db" is dropped
        // but a command spelt "query db" would count as a change.
        for (const QString &c : sent())
            if (!c.startsWith(u"q ") && !c.startsWith(u"-displ"))
                out << c;
        return out;
    }
    // Sets the current cell of a volume grid.
    static void setcell(korv::ListBlock *list, int row, int col)
    {
        // The row is selected first and the cell made current last, because the column of the
        // current cell decides which copy an action takes.
        list->hg->selectrow(row);
        list->hg->localgrid->setCurrentIndex(list->hg->localgrid->model()->index(row, col));
    }
    // Stays -1 until SetUp has defined the server.
    int old = -1;
    QList<QPointer<Tjform>> windows;
};

} // namespace

// Compares the memos with figures read from the server in the same test, so the simulated data can
// change without touching the expectations.
TEST_F(DbLogOld, TheStatusShowsTheServersFigures)
{
    Tdblog_f *w = open<Tdblog_f>();
    // The server computes the percentage itself here, as a check on the console's own calculation
    // from used and usable pages.
    const QStringList dbline = olddb(QStringLiteral(
        "SELECT AVAIL_SPACE_MB,CAPACITY_MB,USED_PAGES*100.0/USABLE_PAGES,CACHE_HIT_PCT,PCT_UTILIZED FROM "
        "DB"));
    ASSERT_EQ(dbline.size(), 1);
    // The parts follow the select: 0 available, 1 capacity, 2 percentage of pages, 3 cache hits, 4
    // utilization.
    const QStringList f = dbline.first().split(u'|');
    const QStringList lines = w->dbmemo2->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], f[0]);
    EXPECT_EQ(lines[1], f[1]);
    // The memo shows one decimal with the console's separator, so the server's number is brought
    // into the same form before comparing.
    EXPECT_EQ(lines[4],
              QString::number(f[2].toDouble(), 'f', 1).replace(u'.', korv::consolelocale().decimalseparator));
    EXPECT_FALSE(lines[7].contains(u'.')); // the backup date without its fraction
    EXPECT_EQ(lines[10], olddb(QStringLiteral("SELECT FULLPCT FROM DBSPACETRIGGER")).value(0));
    // The gauge takes whole percents and drops the fraction, just as int() does.
    EXPECT_EQ(w->dbgauge->value(), int(f[4].toDouble()));
    const QStringList log = w->logmemo2->toPlainText().split(u'\n');
    ASSERT_EQ(log.size(), 10);
    EXPECT_EQ(log[9], olddb(QStringLiteral("SELECT LOGMODE FROM STATUS")).value(0));

    // No space trigger and no usable pages: "Not defined" and an empty percentage.
    olddb(QStringLiteral("DELETE FROM DBSPACETRIGGER"));
    // The utilization is raised together with the pages: 95.2 becomes 95 in the gauge, above the
    // limit of 90, so that the red state can be checked as well.
    olddb(QStringLiteral("UPDATE DB SET USABLE_PAGES=0, PCT_UTILIZED=95.2"));
    // The statements above went past the window, which shows the old figures until it reads again.
    w->updatecontent();
    const QStringList after = w->dbmemo2->toPlainText().split(u'\n');
    EXPECT_EQ(after.value(4), QString());
    EXPECT_EQ(after.value(10), QStringLiteral("Not defined"));
    EXPECT_TRUE(w->dbgauge->property("red").toBool());
}

TEST_F(DbLogOld, TriggerUpdatesShowAndSendTheCurrentValues)
{
    // The backup trigger's interval and the space trigger's mirror prefix come from the server,
    // not from the dialogs' defaults.
    const QString interval = olddb(QStringLiteral("SELECT MININTERVAL FROM DBBACKUPTRIGGER")).value(0);
    // With an interval of "0" on the server the comparison below could not tell a value that was
    // read from a field left at zero.
    ASSERT_NE(interval, QStringLiteral("0"));
    Tdblog_f *w = open<Tdblog_f>();
    // The description is looked up by class name and dereferenced at once, so the name must be one
    // that the lookup knows.
    auto *bt = new Tdbtrigdlg_f(w, *korv::dbtriggerdialog(QStringLiteral("Tupddbtrig_f")));
    dialogs.append(bt);
    // begindialog prepares the dialog and may refuse; only then is it shown. The fields are read
    // after formshown() is true, which takes a running event loop and not just the call of show().
    ASSERT_TRUE(bt->begindialog(QString()));
    bt->show();
    ASSERT_TRUE(testsupport::spinUntil([bt] { return bt->formshown(); }));
    EXPECT_EQ(bt->edit("minint")->text(), interval);
    EXPECT_EQ(bt->combo("dev")->currentText(),
              olddb(QStringLiteral("SELECT DEVCLASS FROM DBBACKUPTRIGGER")).value(0));

    auto *st = new Tdbtrigdlg_f(w, *korv::dbtriggerdialog(QStringLiteral("Tupddbspacetrig_f")));
    dialogs.append(st);
    ASSERT_TRUE(st->begindialog(QString()));
    st->show();
    ASSERT_TRUE(testsupport::spinUntil([st] { return st->formshown(); }));
    EXPECT_EQ(st->edit("mirror")->text(),
              olddb(QStringLiteral("SELECT \"MIRROR PREFIX 1\" FROM DBSPACETRIGGER")).value(0));
    // Only one field is changed, yet the command below carries all five. The other four must
    // therefore hold the server's values, or the update would overwrite them.
    st->edit("full")->setText(QStringLiteral("70"));
    rec->clear();
    st->okbutClick();
    // first() on an empty list is not allowed, so the count is asserted before.
    ASSERT_EQ(changes().size(), 1);
    EXPECT_EQ(changes().first(), QStringLiteral("upd spacet db full='70' space='20' exp='/tsm/dbexp/' "
                                                "mirror='/tsm/dbmexp/' max='16384'"));
    EXPECT_EQ(olddb(QStringLiteral("SELECT FULLPCT FROM DBSPACETRIGGER")).value(0), QStringLiteral("70"));
}

// Both triggers go through the same steps; the trace names the dialog class in a failure message.
TEST_F(DbLogOld, AnUnchangedSpaceTriggerDefineLeavesTheValuesToTheServer)
{
    // The defaults are the update dialogs' own: a define sent as it opens names no value, and
    // the server defines the trigger with its own.
    const struct
    {
        const char *cls, *table, *command;
    } cases[] = {{"Tdefdbspacetrig_f", "DBSPACETRIGGER", "def spacet db"},
                 {"Tdeflogspacetrig_f", "LOGSPACETRIGGER", "def spacet log"}};
    Tdblog_f *w = open<Tdblog_f>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        // An existing trigger would make the define fail or leave the old row to be read below, so
        // the table is emptied first.
        olddb(QStringLiteral("DELETE FROM ") + QLatin1String(c.table));
        auto *d = new Tdbtrigdlg_f(w, *korv::dbtriggerdialog(QLatin1String(c.cls)));
        dialogs.append(d);
        ASSERT_TRUE(d->begindialog(QString()));
        d->show();
        ASSERT_TRUE(testsupport::spinUntil([d] { return d->formshown(); }));
        for (const char *name : {"full", "space", "exp", "mirror", "max"})
            EXPECT_EQ(d->edit(name)->text(), QString()) << name;
        rec->clear();
        d->okbutClick();
        EXPECT_EQ(changes(), QStringList{QLatin1String(c.command)});
        // The row must come from the server's own defaults: 80 percent, and 1 for an expansion
        // prefix that is null and not merely empty.
        EXPECT_EQ(
            olddb(QStringLiteral("SELECT FULLPCT, EXPANSION_PREFIX IS NULL FROM ") + QLatin1String(c.table)),
            QStringList{QStringLiteral("80|1")});
    }
}

// Takes one row with two different cells: a status cell names a copy, a size cell names nothing.
TEST_F(DbLogOld, VolumeActionsFollowTheCurrentCell)
{
    Tdblogvol_f *w = open<Tdblogvol_f>();
    ASSERT_GE(w->dblist->hg->rowcount(), 2);
    const int row = w->dblist->hg->locaterow(0, QStringLiteral("/tsm/db/db01.dsm"));
    ASSERT_GE(row, 0);
    rec->clear();
    // Column 3 is the status of the second pair, so the command names the volume in column 2, the
    // mirror, and not the first copy by which the row was found.
    setcell(w->dblist, row, 3); // "Status 2"
    w->doit(QStringLiteral("db"), QStringLiteral("vary off"), QString());
    EXPECT_EQ(changes(), QStringList{QStringLiteral("vary off /tsm/dbm/db01m.dsm")});
    // The first copy still identifies the row, while the status that changed is that of the
    // second.
    EXPECT_EQ(olddb(QStringLiteral("SELECT COPY2_STATUS FROM DBVOLUMES WHERE COPY1_NAME='/tsm/db/db01.dsm'"))
                  .value(0),
              QStringLiteral("Offline"));
    rec->clear();
    // The row is looked up again, since the grid may have been filled anew after the first
    // command. Column 6 belongs to no pair, so nothing is sent.
    setcell(w->dblist, w->dblist->hg->locaterow(0, QStringLiteral("/tsm/db/db01.dsm")), 6); // "Available"
    w->doit(QStringLiteral("db"), QStringLiteral("vary off"), QString());
    EXPECT_TRUE(changes().isEmpty());
}

TEST_F(DbLogOld, ACopyFallbackStopsAtItsFirstFailingLine)
{
    Tdblogvol_f *w = open<Tdblogvol_f>();
    // Prepares the input dialog of the next definecopy: the path is typed while the dialog is
    // open, then Ok closes it. It must be called before definecopy, which asks for the path inside
    // its own call.
    const auto answerpath = [this, w](const QString &path) {
        ui->whileOpen([w, path] {
            if (auto *d = w->findChild<Tgettext_f *>())
                d->data_ed->setText(path);
        });
        ui->answer(plat::Answer::Ok);
    };
    // The new copy names a volume the database already has: "def dbc" fails, the user agrees
    // to the fallback, whose first line fails too; the volume is not deleted.
    w->dblist->hg->selectrow(w->dblist->hg->locaterow(0, QStringLiteral("/tsm/db/db01.dsm")));
    const QString existing = QStringLiteral("/tsm/db/db02.dsm");
    answerpath(existing);
    ui->answer(plat::Answer::Yes); // the fallback question
    rec->clear();
    w->definecopy(QStringLiteral("db"));
    // Two commands and no more: the define of the copy, then the first line of the fallback. The
    // size of 2048 comes from the available space of the row. A "del dbv" after the failed define
    // would take away a volume with nothing in its place.
    EXPECT_EQ(changes(), (QStringList{QStringLiteral("def dbc /tsm/db/db01.dsm /tsm/db/db02.dsm f=2048"),
                                      QStringLiteral("def dbv /tsm/db/db02.dsm w=y f=2048")}));
    // The volume whose name was typed by mistake is still there, exactly once.
    EXPECT_EQ(
        olddb(QStringLiteral("SELECT COUNT(*) FROM DBVOLUMES WHERE COPY1_NAME='/tsm/db/db02.dsm'")).value(0),
        QStringLiteral("1"));

    // A new path on a full file system: the fallback stops at its define.
    w->dblist->hg->selectrow(w->dblist->hg->locaterow(0, QStringLiteral("/tsm/db/db01.dsm")));
    answerpath(QStringLiteral("/nospace/db01c.dsm"));
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w->definecopy(QStringLiteral("db"));
    // Again the copy and the first fallback line are tried, both fail for lack of space, and the
    // fallback goes no further.
    EXPECT_EQ(changes().size(), 2);
    EXPECT_FALSE(changes().join(u'\n').contains(QStringLiteral("del dbv")));

    // A good path is defined with the size of the row's available space.
    w->dblist->hg->selectrow(w->dblist->hg->locaterow(0, QStringLiteral("/tsm/db/db02.dsm")));
    answerpath(QStringLiteral("/tsm/dbm3/db02c.dsm"));
    // No Yes is queued this time, because a define that succeeds asks no fallback question.
    rec->clear();
    w->definecopy(QStringLiteral("db"));
    EXPECT_EQ(changes(), QStringList{QStringLiteral("def dbc /tsm/db/db02.dsm /tsm/dbm3/db02c.dsm f=2048")});
    // The copy is stored as the third of its volume, in COPY3_NAME.
    EXPECT_EQ(olddb(QStringLiteral("SELECT COPY3_NAME FROM DBVOLUMES WHERE COPY1_NAME='/tsm/db/db02.dsm'"))
                  .value(0),
              QStringLiteral("/tsm/dbm3/db02c.dsm"));
}

#include "storage/drmwin.h"

// Checks the rules of the recovery windows as plain functions, without opening a window.
TEST(DrmRules, StateFilterTemplatesAndPoolRows)
{
    // The state goes into the select in capitals, while the choice "All volumes" gives no
    // condition at all.
    EXPECT_EQ(korv::drm::volumetail(QStringLiteral("Vault")), QStringLiteral(" where state='VAULT'"));
    EXPECT_EQ(korv::drm::volumetail(QStringLiteral("All volumes")), QString());
    EXPECT_EQ(korv::drm::settingcommand(QStringLiteral("PLANPREFIX")),
              QStringLiteral("set drmplanprefix '$$$'"));
    // The literal stands for \"$$$\", so each double quote in the template has a backslash before
    // it. The prefix above uses single quotes; $$$ marks the place of the new value.
    EXPECT_EQ(korv::drm::settingcommand(QStringLiteral("VAULTNAME")),
              QStringLiteral("set drmvaultname \\\"$$$\\\""));
    // An option without a template yields an empty command, so nothing can be sent for it.
    EXPECT_EQ(korv::drm::settingcommand(QStringLiteral("NOSUCH")), QString());
    // Reduces the pool rows of a version to their option names, in the order in which they are
    // listed.
    const auto options = [](int vers) {
        QStringList l;
        for (const korv::drm::PoolRow &r : korv::drm::poolrows(vers))
            l << QLatin1String(r.option);
        return l;
    };
    EXPECT_EQ(options(600), (QStringList{QStringLiteral("PRIMSTGPOOL"), QStringLiteral("COPYSTGPOOL")}));
    EXPECT_EQ(options(716), (QStringList{QStringLiteral("PRIMSTGPOOL"), QStringLiteral("COPYSTGPOOL"),
                                         QStringLiteral("ACTDATASTGPOOL")}));
    // 716 and 717 are neighbours, so the two checks fix the exact version at which the fourth row
    // appears.
    EXPECT_EQ(options(717).size(), 4);
}

namespace {

// Opens its windows on SRV1, one of the servers of the base fixture, and deletes them before the
// base is taken down.
class Drm : public testsupport::OpsSim
{
protected:
    void TearDown() override
    {
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        OpsSim::TearDown();
    }
    template <class W> W *open()
    {
        auto *w = new W(nullptr);
        windows.append(w);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    QList<QPointer<Tjform>> windows;
};

} // namespace

TEST_F(Drm, VolumesByState)
{
    auto *w = open<Tdrmvolumes_f>();
    const QStringList all = db(0, QStringLiteral("SELECT VOLUME_NAME FROM DRMEDIA"));
    // Without a filter chosen, the list has to hold every volume of the table.
    EXPECT_EQ(w->list->hg->rowcount(), all.size());
    rec->clear();
    // Setting the combo's text is enough to load the list again; no other call is made before the
    // new select is checked.
    w->statcb->setCurrentText(QStringLiteral("Vault"));
    EXPECT_TRUE(
        sent(QStringLiteral("S")).join(u'\n').contains(QStringLiteral("from drmedia where state='VAULT'")))
        << sent(QStringLiteral("S")).join(u'\n').toStdString();
    // The same condition is counted on the server, which shows that the rows and not only the
    // select were filtered.
    EXPECT_EQ(w->list->hg->rowcount(),
              db(0, QStringLiteral("SELECT VOLUME_NAME FROM DRMEDIA WHERE STATE='VAULT'")).size());
    EXPECT_EQ(w->list->status->text(), QStringLiteral("%1 volumes").arg(w->list->hg->rowcount()));
}

TEST_F(Drm, MoveMediaSaysWhatBecameOfTheCommand)
{
    // A volume already in the vault would make the state check at the end pass without any move,
    // so one in another state is taken.
    const QString vol =
        db(0, QStringLiteral("SELECT VOLUME_NAME FROM DRMEDIA WHERE STATE<>'VAULT' ORDER BY VOLUME_NAME")).value(0);
    ASSERT_FALSE(vol.isEmpty());

    // Accepted: the move runs on the server, and the dialog says so as it closes.
    auto *d = opendialog<Tmovedrm_f>(vol);
    ASSERT_NE(d, nullptr);
    d->combo("tost")->setCurrentText(QStringLiteral("Vault"));
    rec->clear();
    // Answers the message about the background start, which appears inside okbutClick.
    ui->answer(plat::Answer::Ok);
    d->okbutClick();
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent().first().startsWith(QStringLiteral("mov drm ") + vol)) << sent().first().toStdString();
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Command started in the background"));
    // Being accepted closes the dialog, though the message speaks only of a start; the simulated
    // server has already changed the state by the time it is read below.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(db(0, QStringLiteral("SELECT STATE FROM DRMEDIA WHERE VOLUME_NAME=?"), {vol}).value(0),
              QStringLiteral("VAULT"));

    // Refused: the dialog stays open and the log window gives the server's reason.
    auto *none = opendialog<Tmovedrm_f>(QStringLiteral("NOSUCHVOL"));
    ASSERT_NE(none, nullptr);
    // The log is emptied first, so that the message number found below comes from this command.
    genlog_f()->clearlines();
    none->okbutClick();
    EXPECT_TRUE(none->isVisible());
    EXPECT_TRUE(genlog_f()->lines().join(u'\n').contains(QStringLiteral("ANR6696E")))
        << genlog_f()->lines().join(u'\n').toStdString();
    // The count is still the one from the first move: a refusal goes to the log and opens no
    // message box.
    EXPECT_EQ(ui->count(), 1);
}

TEST_F(Drm, SettingsRowsFollowTheVersionAndValuesGoOutQuoted)
{
    const auto options = [](Tdrmsettings_f *w) {
        QStringList l;
        for (int r = 0; r < w->list->hg->rowcount(); ++r)
            l << w->list->hg->cellat(0, r);
        return l;
    };
    // Each column of DRMSTATUS is one option of the window, so their number gives the expected
    // rows without a fixed figure.
    const int n =
        db(0, QStringLiteral("SELECT COUNT(*) FROM COLUMNS WHERE TABNAME='DRMSTATUS'")).value(0).toInt();
    ASSERT_GT(n, 0);
    setversion(0, 600);
    auto *w = open<Tdrmsettings_f>();
    QStringList got = options(w);
    // At version 600 two pool rows, for primary and copy pools, follow the options taken from the
    // columns.
    EXPECT_EQ(got.size(), n + 2);
    EXPECT_FALSE(got.contains(QStringLiteral("ACTDATASTGPOOL")));
    EXPECT_FALSE(got.contains(QStringLiteral("COPYCONTAINERSTGPOOL")));
    setversion(0, 716);
    // The same window reads again, which shows that its rows follow the version at each update and
    // not only at opening.
    w->updatecontent();
    got = options(w);
    EXPECT_TRUE(got.contains(QStringLiteral("ACTDATASTGPOOL")));
    EXPECT_FALSE(got.contains(QStringLiteral("COPYCONTAINERSTGPOOL")));
    // Remarks describe the options; values come from the one row; pools are joined by ",".
    const int prefix = int(got.indexOf(QStringLiteral("PLANPREFIX")));
    ASSERT_GE(prefix, 0);
    EXPECT_EQ(w->list->hg->cellat(1, prefix),
              db(0, QStringLiteral(
                        "SELECT REMARKS FROM COLUMNS WHERE TABNAME='DRMSTATUS' AND COLNAME='PLANPREFIX'"))
                  .value(0));
    EXPECT_EQ(w->list->hg->cellat(2, prefix),
              db(0, QStringLiteral("SELECT PLANPREFIX FROM DRMSTATUS")).value(0));
    // Pool options are no columns of DRMSTATUS. They come from a table with one pool per row, so
    // several pools are joined into one cell.
    EXPECT_EQ(w->list->hg->cellat(2, int(got.indexOf(QStringLiteral("PRIMSTGPOOL")))),
              db(0, QStringLiteral("SELECT STGPOOL_NAME FROM DRMPSTGPOOLS")).join(u','));

    // A quote typed into a value stays inside the one value the server reads.
    const auto *rule = korv::findcmdrule(Tdrmsettings_f::kWinnum, 0, 2);
    ASSERT_NE(rule, nullptr);
    const struct
    {
        const char *option, *typed, *column;
    } cases[] = {{"PLANPREFIX", "/tsm/o'neil/", "PLANPREFIX"},
                 {"VAULTNAME", "IRON\"VAULT' x=y", "VAULTNAME"}};
    for (const auto &c : cases) {
        const int row = int(got.indexOf(QLatin1String(c.option)));
        // Builds the command as an edit of the cell would: the rule asks getcmd for the template
        // of the row, and the typed text is put into it.
        const korv::Expansion e = korv::editcommand(
            *rule, [w, row] { return w->getcmd(2, row); }, {}, QLatin1String(c.typed));
        ASSERT_TRUE(e.ok()) << e.error.toStdString();
        EXPECT_TRUE(performcmd(e.text, QStringLiteral("x"), 0, QStringLiteral("SRV1")))
            << e.text.toStdString();
        // Compares the stored value with the typed one, character by character. The vault name has
        // a double quote, an apostrophe, a blank and an equals sign; a quote that ended the value
        // early would cut it there or leave "x=y" as an operand of its own.
        EXPECT_EQ(db(0, QStringLiteral("SELECT %1 FROM DRMSTATUS").arg(QLatin1String(c.column))).value(0),
                  QLatin1String(c.typed))
            << e.text.toStdString();
    }
}

// Two selects fail in turn: the one for the copy pools alone, then the one for all the columns of
// DRMSTATUS. In each case options from other selects must stay readable and editable.
TEST_F(Drm, SettingValuesNotReadSaySoAndOfferNoCommand)
{
    // A list that could not be read is no empty list: an edit from it would set the option to
    // what the user added alone.
    const QString pools = db(0, QStringLiteral("SELECT STGPOOL_NAME FROM DRMPSTGPOOLS")).join(u',');
    // Rebuilds the column list in name order, because the fault only strikes a select with the
    // same text as the window's.
    const QString status =
        db(0, QStringLiteral("SELECT COLNAME FROM COLUMNS WHERE TABNAME='DRMSTATUS' ORDER BY COLNAME"))
            .join(u',');
    const struct
    {
        QString select;
        const char *unread, *read;
    } cases[] = {
        {QStringLiteral("select stgpool_name from drmcstgpools"), "COPYSTGPOOL", "PLANPREFIX"},
        {QStringLiteral("select ") + status + QStringLiteral(" from drmstatus"), "PLANPREFIX", "PRIMSTGPOOL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        // Faults stay until they are cleared, so the first case would otherwise still be active in
        // the second.
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12@s:") + c.select));
        auto *w = open<Tdrmsettings_f>();
        // Finds an option's row in this window, or -1, which the assertions below catch.
        const auto row = [w](const char *option) {
            for (int r = 0; r < w->list->hg->rowcount(); ++r)
                if (w->list->hg->cellat(0, r) == QLatin1String(option))
                    return r;
            return -1;
        };
        const int unread = row(c.unread), read = row(c.read), prim = row("PRIMSTGPOOL");
        ASSERT_GE(unread, 0);
        ASSERT_GE(read, 0);
        EXPECT_EQ(w->list->hg->cellat(2, unread), u"(not read)");
        // An empty command is what keeps the cell from being edited; the text "(not read)" alone
        // would not.
        EXPECT_TRUE(w->getcmd(2, unread).isEmpty());
        EXPECT_NE(w->list->hg->cellat(2, read), u"(not read)");
        EXPECT_FALSE(w->getcmd(2, read).isEmpty());
        // The primary pools have a select of their own, which neither fault touches, so they are
        // complete in both cases.
        EXPECT_EQ(w->list->hg->cellat(2, prim), pools);
        // The fixture's list holds guarded pointers, so deleting the window here leaves a null
        // entry for TearDown and not a second delete.
        delete w;
    }
}

#include "storage/drmmachine.h"
// A setting whose value could not be read is not offered to be changed from the "(not read)" its
// cell shows: a press of its drop button tells why, opens no picker and sends nothing.
TEST_F(Drm, ASettingNotReadIsRefusedWithAWordWhenItsCellIsEdited)
{
    const QString status =
        db(0, QStringLiteral("SELECT COLNAME FROM COLUMNS WHERE TABNAME='DRMSTATUS' ORDER BY COLNAME"))
            .join(u',');
    // Only the select of DRMSTATUS fails, so PLANPREFIX has its row but no value.
    svc->addFault(
        *sim::parseFault(QStringLiteral("rc=12@s:select ") + status + QStringLiteral(" from drmstatus")));
    auto *w = open<Tdrmsettings_f>();
    const int row = w->list->hg->locaterow(0, QStringLiteral("PLANPREFIX"));
    ASSERT_GE(row, 0);
    ASSERT_EQ(w->list->hg->cellat(2, row), u"(not read)");
    // Were a picker offered, a value is typed into it as the user would.
    bool picker = false;
    QTimer poll;
    // A timer with interval 0 fires whenever an event loop runs, also the one inside a modal
    // picker that would otherwise block this test. The flag makes sure that a picker is filled in
    // and confirmed just once.
    QObject::connect(&poll, &QTimer::timeout, w, [&] {
        auto *p = w->list->hg->findChild<Toptions_ed_f *>();
        if (!p || !p->isVisible() || picker)
            return;
        picker = true;
        p->Memo->setPlainText(QStringLiteral("/x/"));
        p->okbut->click();
    });
    poll.start(0);
    rec->clear();
    // Message boxes are counted from here, so that exactly one new box can be asked for below.
    const int boxes = ui->count();
    ui->answer(plat::Answer::Ok);
    w->list->hg->celledit(2, row);
    // Polling stops before the checks, so picker can no longer change while they run.
    poll.stop();
    EXPECT_FALSE(picker);
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
    ASSERT_EQ(ui->count(), boxes + 1);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The value of PLANPREFIX could not be read, so it is not changed from here. "
                             "Update the window to read it again."));
}


TEST(DrmMachineRules, DetailCleaningAndMemoLines)
{
    // The lines with ANS8000I and ANS8002I go, even where the number stands in the middle, as in
    // the last line. Blank lines and the spaces and carriage return at the ends go too, which
    // leaves two of the five lines.
    EXPECT_EQ(korv::drmmachine::cleandetail(
                  QStringLiteral("ANS8000I Server command: 'q mach'\n\n  Machine Name: A  \r\n"
                                 "Floor: 2\nlast ANS8002I")),
              QStringLiteral("Machine Name: A\nFloor: 2"));
    // Lines 1, 2 and 4 keep their numbers; a quote stays inside the one value.
    const auto m = korv::drmmachine::memoinserts(
        QStringLiteral("DRSITE1"), QStringLiteral("ch"),
        {QStringLiteral("one"), QStringLiteral("it's \"two\""), QString(), QStringLiteral("four")});
    EXPECT_EQ(m.numbers, (QList<int>{1, 2, 4}));
    // An apostrophe is doubled and a double quote gets a backslash, so the second line goes out as
    // ch='it''s \"two\"'. The empty third line sends no command, but its number is not given to
    // the fourth.
    EXPECT_EQ(m.commands, (QStringList{QStringLiteral("in ma DRSITE1 1 ch='one'"),
                                       QStringLiteral("in ma DRSITE1 2 ch='it''s \\\"two\\\"'"),
                                       QStringLiteral("in ma DRSITE1 4 ch='four'")}));
}

TEST_F(Drm, AMachineDetailReadsWindows1252)
{
    auto *w = open<Tdrmmachine_f>();
    ASSERT_GT(w->machlist->count(), 0);
    const QString mach = w->machlist->currentItem()->text();
    // The euro sign is the telling character: Windows-1252 has it at 0x80, where Latin-1 has only
    // a control code. The umlauts are the same in both and would not show the difference.
    db(0, QStringLiteral("UPDATE DRMMACHINE SET DESCRIPTION=? WHERE MACHINE_NAME=?"),
       {QStringLiteral("Raum f\u00FCr B\u00E4nder \u20AC"), mach});
    // The text was changed on the server after the window had loaded, so the machine is read
    // again.
    w->showmachine();
    EXPECT_TRUE(w->machdetail->toPlainText().contains(QStringLiteral("Raum f\u00FCr B\u00E4nder \u20AC")))
        << w->machdetail->toPlainText().toStdString();
}

// The characteristics of DRSITE1 failing alone: the memo says so instead of standing empty,
// its Edit stays disabled and nothing replaces the stored lines; the instructions, read, can be
// edited. Choosing another machine while editing asks: Cancel keeps the text and the machine,
// Yes stores it before the other machine is shown.
TEST_F(Drm, MemoLinesThatWereNotReadAreNeitherEditedNorReplaced)
{
    // Gives the stored memo lines of DRSITE1 as "number:text" from either table; the column with
    // the text has a different name in each.
    const auto lines = [this](const char *table) {
        return db(0, QStringLiteral("SELECT LINE_NUM||':'||%1 FROM DRM%2 WHERE MACHINE_NAME='DRSITE1' ORDER BY LINE_NUM")
                         .arg(QLatin1String(table) == u"MACHINECHARS" ? QStringLiteral("CHARACTERISTICS")
                                                                       : QStringLiteral("RECINSTRUCTIONS"),
                              QLatin1String(table)));
    };
    const QStringList chars = lines("MACHINECHARS");
    ASSERT_EQ(chars.size(), 3);
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=12@s:select characteristics from drmmachinechars where machine_name='DRSITE1'")));
    auto *w = open<Tdrmmachine_f>();
    // The fault names DRSITE1, so the checks only make sense if the window opens on that machine.
    ASSERT_EQ(w->curmach, QStringLiteral("DRSITE1"));
    EXPECT_TRUE(w->machchar->toPlainText().startsWith(QStringLiteral("The characteristics could not be read: ")))
        << w->machchar->toPlainText().toStdString();
    EXPECT_FALSE(w->charedit->isEnabled());
    rec->clear();
    // Every way into the memo is tried: both buttons and a direct call of savememo, which must
    // refuse by itself. A save from here would put the error text in place of the stored
    // characteristics.
    w->charedit->click();
    w->charsave->click();
    EXPECT_FALSE(w->savememo(true));
    EXPECT_TRUE(w->machchar->isReadOnly());
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
    EXPECT_EQ(lines("MACHINECHARS"), chars);

    ASSERT_TRUE(w->instredit->isEnabled());
    w->instredit->click();
    // Everything is selected first, so the typed text replaces the old instructions and is not
    // added to them.
    w->machinstr->selectAll();
    QTest::keyClicks(w->machinstr, QStringLiteral("Power on the tape library."));
    w->show();
    // A real mouse click on the list takes the same path as the user's, with the question coming
    // up in the middle of the selection change. The item's position needs a window that has been
    // shown.
    const auto click = [w](int row) {
        QTest::mouseClick(w->machlist->viewport(), Qt::LeftButton, {},
                          w->machlist->visualItemRect(w->machlist->item(row)).center());
    };
    ASSERT_EQ(w->machlist->count(), 2);
    ui->answer(plat::Answer::Cancel);
    click(1);
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The instructions of DRSITE1 have been changed and not saved. Save them now ?"));
    EXPECT_EQ(w->curmach, QStringLiteral("DRSITE1"));
    // The click has already moved the selection by the time Cancel is given, so the list has to be
    // set back to the machine whose text is still being edited.
    EXPECT_EQ(w->machlist->currentItem()->text(), QStringLiteral("DRSITE1"));
    EXPECT_EQ(w->machinstr->toPlainText(), QStringLiteral("Power on the tape library."));
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();

    ui->answer(plat::Answer::Yes);
    click(1);
    // One line is left: saving replaced the old instructions as a whole, under the machine they
    // were typed for and not the one clicked.
    EXPECT_EQ(lines("MACHINERECINST"), QStringList{QStringLiteral("1:Power on the tape library.")});
    EXPECT_EQ(w->curmach, QStringLiteral("DRSITE2"));
    EXPECT_TRUE(w->machinstr->isReadOnly());
    // Saving one memo leaves the other one's lines alone, including those that were never read.
    EXPECT_EQ(lines("MACHINECHARS"), chars);
}

TEST_F(Drm, AMemoSavesItsLinesAndReportsTheFirstThatFails)
{
    auto *w = open<Tdrmmachine_f>();
    ASSERT_GT(w->machlist->count(), 0);
    const QString mach = w->machlist->currentItem()->text();
    EXPECT_FALSE(w->machdetail->toPlainText().contains(QStringLiteral("ANS800")));
    EXPECT_TRUE(w->machdetail->toPlainText().contains(mach));
    // Reads the lines back with their numbers, so that gaps in the numbering show as well.
    const auto stored = [this, mach] {
        return db(
            0,
            QStringLiteral("SELECT LINE_NUM||':'||CHARACTERISTICS FROM DRMMACHINECHARS WHERE MACHINE_NAME=? "
                           "ORDER BY LINE_NUM"),
            {mach});
    };
    // true stands for the characteristics, here and in savememo.
    w->editmemo(true);
    // Four lines: two with quotes, an empty one, and one of 300 characters that the server
    // refuses.
    w->machchar->setPlainText(QStringLiteral("cpu \"fast\"\nit's big\n\n") + QString(300, u'x'));
    ui->answer(plat::Answer::Ok); // the failed line is reported
    EXPECT_FALSE(w->savememo(true));
    ASSERT_EQ(ui->shown().size(), 1u);
    // The number in the message counts the empty line too, so it matches what the user sees in the
    // memo.
    EXPECT_TRUE(ui->shown().back().text.startsWith(QStringLiteral("Line 4 ")))
        << ui->shown().back().text.toStdString();
    EXPECT_FALSE(w->machchar->isReadOnly()); // still editing, the text kept
    EXPECT_TRUE(w->machchar->toPlainText().startsWith(QStringLiteral("cpu")));
    // Lines are stored one by one and not taken back: the two before the failure stay on the
    // server.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:cpu \"fast\""), QStringLiteral("2:it's big")}));

    w->machchar->setPlainText(QStringLiteral("cpu \"fast\"\nit's big\n\nfour"));
    // Saving again over the lines left by the failed attempt must neither fail on them nor store
    // them twice.
    EXPECT_TRUE(w->savememo(true));
    EXPECT_TRUE(w->machchar->isReadOnly());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:cpu \"fast\""), QStringLiteral("2:it's big"),
                                     QStringLiteral("4:four")}));
    EXPECT_EQ(w->machchar->toPlainText(), QStringLiteral("cpu \"fast\"\nit's big\nfour"));
}
