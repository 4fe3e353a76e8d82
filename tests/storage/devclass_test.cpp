// The device classes window and its dialogs, the storage rules windows and theirs, against the
// simulated servers: the select of each server, the destination, the dispatch to the update
// dialogs, the exact command of each dialog case read back from the recording front, the
// capacity kept through an update of another field, deleting rules on their own servers.
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "storage/devclass.h"
#include "storage/devclassdlg.h"
#include "storage/stgruledlg.h"
#include "storage/stgrules.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/scriptedui.h"
#include "tests/support/softasserts.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using Edits = QList<std::pair<const char *, const char *>>;

// An empty class name means that no update dialog exists for the type, which is what the window
// goes by when it opens nothing. The optical type and the three WORM types share one dialog.
// Storage rules follow the same pattern, and COPY is the rule type without a dialog.
TEST(DevclassRules, UpdateDialogByDeviceType)
{
    const std::pair<const char *, const char *> cases[] = {{"3590", "Tupddevc_3590_f"},
                                                           {"ECARTRIDGE", "Tupddevc_ecart_f"},
                                                           {"REMOVABLEFILE", "Tupddevc_remfile_f"},
                                                           {"CENTERA", "Tupddevc_centera_f"},
                                                           {"OPTICAL", "Tupddevc_worm_f"},
                                                           {"WORM", "Tupddevc_worm_f"},
                                                           {"WORM12", "Tupddevc_worm_f"},
                                                           {"WORM14", "Tupddevc_worm_f"},
                                                           {"lto", ""}, // compared as the server writes it
                                                           {"AZURE", ""},
                                                           {"", ""}};
    for (const auto &[type, cls] : cases)
        EXPECT_EQ(korv::devclassupdatedialog(QLatin1String(type)), QLatin1String(cls)) << type;
    const std::pair<const char *, const char *> rules[] = {{"AUDIT", "Tupdstgruleaudit_f"},
                                                           {"GENDEDUPSTATS", "Tupdstgrulededup_f"},
                                                           {"RECLAIM", "Tupdstgrulereclaim_f"},
                                                           {"TIER", "Tupdstgruletier_f"},
                                                           {"COPY", ""}};
    for (const auto &[type, cls] : rules)
        EXPECT_EQ(korv::stgruleupdatedialog(QLatin1String(type)), QLatin1String(cls)) << type;
}

TEST(DevclassRules, DestinationAndCapacityWords)
{
    // The order of precedence is server name, then directory, then library. With LIB1, /tsm and
    // REMOTE1 all given the result is REMOTE1; without the server it is /tsm; with nothing given
    // it is empty.
    const auto dest = [](const char *l, const char *d, const char *s) {
        return korv::devclassdestination(QLatin1String(l), QLatin1String(d), QLatin1String(s));
    };
    EXPECT_EQ(dest("LIB1", "", ""), QStringLiteral("LIB1"));
    EXPECT_EQ(dest("LIB1", "/tsm", ""), QStringLiteral("/tsm"));
    EXPECT_EQ(dest("LIB1", "/tsm", "REMOTE1"), QStringLiteral("REMOTE1"));
    EXPECT_EQ(dest("LIB1", "", "REMOTE1"), QStringLiteral("REMOTE1"));
    EXPECT_EQ(dest("", "", ""), QString());
    // The input is in megabytes and the word is the shortest exact one. 20480 is 20 times 1024 and
    // becomes 20G, 20000 is no whole number of gigabytes and stays 20000M, and 0.5 becomes 512K.
    // Nothing is rounded, and a text that is no number comes back unchanged.
    const std::pair<const char *, const char *> words[] = {
        {"1536", "1536M"}, {"2048", "2G"}, {"20000", "20000M"}, {"20480", "20G"}, {"1024.00", "1G"},
        {"0.5", "512K"},   {"", ""},       {"DRIVES", "DRIVES"}};
    for (const auto &[mb, word] : words)
        EXPECT_EQ(korv::capacityword(QLatin1String(mb)), QLatin1String(word)) << mb;
}

// Checks the control tables behind the dialogs without opening one. checktable returns a list of
// complaints, so an empty list is a pass and a failure prints what is wrong beside the class name.
TEST(DevclassRules, EveryTableIsSound)
{
    for (const korv::DevcDialogDesc &d : korv::devcdialogs())
        EXPECT_EQ(korv::checktable(d.spec.controls), QStringList()) << d.cls;
    for (const korv::RuleDialogDesc &d : korv::ruledialogs())
        EXPECT_EQ(korv::checktable(d.spec.controls), QStringList()) << d.cls;
    // The sizes are fixed on purpose of this check: a dialog added to a table or dropped from it
    // has to be matched here, or the test fails.
    EXPECT_EQ(korv::devcdialogs().size(), 36u);
    EXPECT_EQ(korv::ruledialogs().size(), 10u);
}

// Opens the list windows and runs the dialogs against the simulated servers. Windows go through
// openwin, dialogs through run, which presses OK and returns the commands; the recorder rec and
// the scripted answers in ui are then there to be inspected.
struct Devclasses : testsupport::OpsSim
{
    // The window openwin opened last. It turns null if the window is deleted earlier, so TearDown
    // may delete it either way.
    QPointer<Tjtform> win;
    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    // Works for window classes that take a parent, a flag and a window number and name their
    // number kWinnum. A col of 0 or more is one server's slot, -2 stands for all servers. The rows
    // are there on return.
    template <class W> W *openwin(const QString &target, int col)
    {
        auto *w = new W(nullptr, true, W::kWinnum);
        win = w;
        w->settarget(target, col);
        return w;
    }
    // Maps the server name to the select it was sent, from the recorded requests with key S. A
    // later select on the same server replaces the earlier one, so the size counts servers and not
    // requests.
    QMap<QString, QString> selects(const QString &head) const
    {
        QMap<QString, QString> out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"S" && r.p1.startsWith(head))
                out[r.server] = r.p1;
        return out;
    }
    static QAction *action(korv::ListBlock *list, const char *name)
    {
        // The actions are enabled or disabled according to the selected row and the server's
        // level. adjustactions brings that up to date first, otherwise the action returned could
        // carry the state of an earlier selection.
        list->adjustactions();
        return list->action(QLatin1String(name));
    }
    // Opens a dialog of either family with its texts, types the edits and presses OK; the
    // commands sent.
    QStringList run(const char *cls, int vers, const QString &t1, const Edits &edits, const QString &t2 = {})
    {
        // The level has to stand before the dialog is built, since it decides which controls are
        // shown and which parameters the command gets.
        setversion(0, vers);
        Tblockform *d = nullptr;
        // The class name is looked up among the device class dialogs first and among the rule
        // dialogs second. A name in neither table fails the test and returns an empty list instead
        // of going on without a dialog.
        if (const korv::DevcDialogDesc *dd = korv::devcdialog(QLatin1String(cls)))
            d = new Tdevcdlg_f(nullptr, *dd);
        else if (const korv::RuleDialogDesc *rd = korv::ruledialog(QLatin1String(cls)))
            d = new Tstgruledlg_f(nullptr, *rd);
        if (!d) {
            ADD_FAILURE() << cls;
            return {};
        }
        dialogs.append(d);
        // Kept beside the list of dialogs so that a test can look at the dialog after run has
        // returned. It is null when an accepted dialog has been deleted.
        dlg = d;
        EXPECT_TRUE(d->begindialog(t1, t2));
        d->show();
        // show() alone is not enough: the fields are filled by the time formshown() turns true.
        // Typing earlier could let the server's values overwrite the edits.
        EXPECT_TRUE(testsupport::spinUntil([d] { return d->formshown(); }));
        for (const auto &[name, value] : edits) {
            // Controls are found by object name, and the edits are made in the order given.
            // qobject_cast passes null through, so a misspelt name reaches the failure branch. A
            // combo text that is not offered gives index -1 and leaves the combo without a choice.
            QWidget *w = d->findChild<QWidget *>(QLatin1String(name));
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(QLatin1String(value));
            else if (auto *c = qobject_cast<QComboBox *>(w))
                c->setCurrentIndex(c->findText(QLatin1String(value)));
            else
                ADD_FAILURE() << "no control " << name;
        }
        // Drops what the dialog read while it opened, so that the result holds just the commands
        // sent by OK.
        rec->clear();
        d->okbut->click();
        return sent();
    }
    QPointer<Tblockform> dlg;
};

TEST_F(Devclasses, WindowSelectsOnEachServerAndShowsTheDestination)
{
    // Slots 1 and 2 are SRV2 and SRV3. They get different levels, 810 and 715, and both are
    // expected to receive the same select.
    setversion(1, 810);
    setversion(2, 715);
    auto *w = openwin<Tdevclass_f>(QStringLiteral("All servers"), -2);
    const QMap<QString, QString> sent = selects(QStringLiteral("select devclass_name"));
    const std::string select =
        "select devclass_name,devtype,format,access_strategy,shared,stgpool_count,capacity,"
        "mountlimit,mountwait,mountretention,library_name,directory,servername from devclasses";
    EXPECT_EQ(sent.value(QStringLiteral("SRV2")).toStdString(), select);
    EXPECT_EQ(sent.value(QStringLiteral("SRV3")).toStdString(), select);
    // Finds a row by server and class, as the same class name can occur on several servers. Column
    // 0 is the server, column 1 the class and column 11 the destination; a missing row gives a
    // text that fits no destination.
    const auto destination = [w](const char *server, const char *cls) {
        for (int r = 0; r < w->hg->rowcount(); ++r)
            if (w->hg->cellat(0, r) == QLatin1String(server) && w->hg->cellat(1, r) == QLatin1String(cls))
                return w->hg->cellat(11, r);
        return QStringLiteral("(no row)");
    };
    EXPECT_EQ(destination("SRV2", "LTOCLASS"), QStringLiteral("LIB1"));       // a library only
    EXPECT_EQ(destination("SRV3", "FILECLASS"), QStringLiteral("/tsmfile"));  // a directory only
    EXPECT_EQ(destination("SRV3", "TYPEALLDEST"), QStringLiteral("REMOTE1")); // all three
    // The select reads 13 columns. Library, directory and server name are merged into one
    // destination, which leaves 11, and the server column in front makes 12.
    EXPECT_EQ(w->hg->columncount(), 12);
}

// A rebuild whose select the server did not answer keeps the rows it showed, with their
// destination, and writes no column the grid it left lacks; the select answered again builds
// as before. For one server and for all of them.
TEST_F(Devclasses, ARebuildWhoseSelectFailedKeepsItsRows)
{
    // Watches for soft assertions from here to the end of the test. The last line expects none,
    // which catches a write to a column the grid lacks even when the cells look right.
    testsupport::SoftAssertWatch asserts;
    for (const char *target : {"SRV1", "All servers"}) {
        SCOPED_TRACE(target);
        auto *w = openwin<Tdevclass_f>(QLatin1String(target), QLatin1String(target) == u"SRV1" ? 0 : -2);
        const int row = w->hg->locaterow(1, QStringLiteral("LTOCLASS"));
        ASSERT_GE(row, 0);
        const int rows = w->hg->rowcount();
        // The first pass fails the select with return code 12, the second lets it through. Both
        // must leave the same rows, so the checks are the same.
        for (const int rc : {12, 0}) {
            // Returning nullopt leaves the request to the simulated server. Only selects from
            // devclasses are answered here with the error; other requests pass, and with rc 0 all
            // of them do.
            rec->answer(QStringLiteral("S"), [rc](const sim::RecordedRequest &r) {
                return rc && r.p1.contains(QLatin1String(" from devclasses"))
                           ? std::optional<sim::LocalReply>(sim::LocalReply{rc, {}})
                           : std::nullopt;
            });
            w->updatecontent();
            EXPECT_EQ(w->hg->rowcount(), rows) << rc;
            EXPECT_EQ(w->hg->columncount(), 12) << rc;
            // The row is looked up again because a rebuild may have moved it. The destination is
            // checked since it is put together from three columns of the select and is not a value
            // read as such.
            EXPECT_EQ(w->hg->cellat(11, w->hg->locaterow(1, QStringLiteral("LTOCLASS"))),
                      QStringLiteral("LIB1"))
                << rc;
        }
    }
    EXPECT_EQ(asserts.failures(), QStringList());
}

TEST_F(Devclasses, DirectorySpaceNeedsFivePointFourOnEveryServer)
{
    // The levels 530 and 540 lie on either side of the border at 5.4. The window has to be rebuilt
    // after the change, which is why updatecontent comes before the second check.
    setversion(0, 530);
    auto *w = openwin<Tdevclass_f>(QStringLiteral("SRV1"), 0);
    w->hg->selectrow(w->hg->locaterow(1, QStringLiteral("FILECLASS")));
    EXPECT_FALSE(action(w->list, "dirspace")->isEnabled());
    setversion(0, 540);
    w->updatecontent();
    EXPECT_TRUE(action(w->list, "dirspace")->isEnabled());
    // Across servers the lowest level decides.
    setversion(1, 810);
    // The levels are now 540, 810 and 530. The last one is under the border, and that is enough to
    // disable the action for the whole list.
    setversion(2, 530);
    auto *all = openwin<Tdevclass_f>(QStringLiteral("All servers"), -2);
    all->hg->selectrow(0);
    EXPECT_FALSE(action(all->list, "dirspace")->isEnabled());
}

TEST_F(Devclasses, NoOnDeleteSendsNothingAndStillRebuilds)
{
    auto *w = openwin<Tdevclass_f>(QStringLiteral("SRV1"), 0);
    w->hg->selectrow(w->hg->locaterow(1, QStringLiteral("TYPE3590")));
    // The box asks during trigger(), so its answer is queued first. The recorder is cleared after
    // the row is selected, which leaves just the traffic of the action.
    ui->answer(plat::Answer::No);
    rec->clear();
    action(w->list, "deldevc")->trigger();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown()[0].text, QStringLiteral("Are you sure you want to delete TYPE3590 ?"));
    // No command went out, yet the list select did: the rebuild follows the action whatever the
    // answer. The query on the server then confirms that the class still exists.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(selects(QStringLiteral("select devclass_name")).size(), 1);
    EXPECT_FALSE(db(0, QStringLiteral("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME='TYPE3590'")).isEmpty());
    // Yes deletes it on the server.
    ui->answer(plat::Answer::Yes);
    action(w->list, "deldevc")->trigger();
    // The recorder was not cleared between the two answers. One single command in it therefore
    // also confirms that the No before sent nothing.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del dev TYPE3590")});
    // locaterow gives a negative number when no row matches.
    EXPECT_LT(w->hg->locaterow(1, QStringLiteral("TYPE3590")), 0);
}

TEST_F(Devclasses, AClassOfAnUnknownTypeOpensNothingButRebuilds)
{
    auto *w = openwin<Tdevclass_f>(QStringLiteral("SRV1"), 0);
    // The type of this class has no update dialog, the case where devclassupdatedialog returns an
    // empty name. The action must cope with that and still read the list again.
    w->hg->selectrow(w->hg->locaterow(1, QStringLiteral("TYPECLOUD")));
    rec->clear();
    action(w->list, "upddevc")->trigger();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(selects(QStringLiteral("select devclass_name")).size(), 1);
}

TEST_F(Devclasses, EachDialogCaseSendsItsCommand)
{
    // The one library of the demo servers: LIB1; LTOCLASS reads LIB1, DRIVE, 12000000 MB,
    // ADSM, retention 5, wait 60, limit DRIVES.
    db(0, QStringLiteral("UPDATE DEVCLASSES SET LBPROTECT='WRITE' WHERE DEVCLASS_NAME='TYPEECART'"));
    // A class whose library is not among the server's libraries. Its update case below expects a
    // command without libr=, because the combo has no such choice to select.
    db(0, QStringLiteral("INSERT INTO DEVCLASSES (DEVCLASS_NAME,DEVTYPE,FORMAT,LIBRARY_NAME,MOUNTWAIT) "
                         "VALUES ('GONELIB','LTO','DRIVE','OLDLIB',60)"));
    // One dialog run: the dialog class, the server level, the object to update (empty for a
    // define), the edits made before OK, and the exact command expected, blanks included.
    struct Case
    {
        const char *cls;
        int vers;
        const char *t1;
        Edits edits;
        const char *command;
    };
    // Several dialogs appear at two levels to show where a parameter starts: worm= for DLT is
    // missing at 520 and there at 530, lbp= for ECARTRIDGE is missing at 620 and there at 633. The
    // cases share one server and its data, so each define uses a class name of its own, and a
    // change made by one case is seen by those after it.
    const Case cases[] = {
        {"Tdefdevc_3590_f",
         810,
         "",
         {{"classname", "TAPE1"}},
         "def dev TAPE1 devt=3590 libr=LIB1 prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_3570_f",
         810,
         "",
         {{"classname", "T3570"}},
         "def dev T3570 devt=3570 libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_dlt_f",
         520,
         "",
         {{"classname", "DLT52"}},
         "def dev DLT52 devt=dlt libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_dlt_f",
         530,
         "",
         {{"classname", "DLT53"}},
         "def dev DLT53 devt=dlt libr=LIB1 worm=NO format=Drive prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_lto_f",
         520,
         "",
         {{"classname", "LTO52"}},
         "def dev LTO52 devt=lto libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_3592_f",
         520,
         "",
         {{"classname", "J52"}},
         "def dev J52 devt=3592 libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_8mm_f",
         520,
         "",
         {{"classname", "M52"}},
         "def dev M52 devt=8mm libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_8mm_f",
         810,
         "",
         {{"classname", "M81"}},
         "def dev M81 devt=8mm libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60' worm=NO"},
        {"Tdefdevc_ecart_f",
         620,
         "",
         {{"classname", "E62"}},
         "def dev E62 devt=ecart  libr=LIB1 format=Drive prefix='ADSM' mountr='60' mountw='60' worm=NO "
         "drivee=Allow"},
        {"Tdefdevc_ecart_f",
         633,
         "",
         {{"classname", "E633"}},
         "def dev E633 devt=ecart  libr=LIB1 lbp=No format=Drive prefix='ADSM' mountr='60' mountw='60' "
         "worm=NO "
         "drivee=Allow"},
        {"Tdefdevc_volsafe_f",
         810,
         "",
         {{"classname", "VS1"}},
         "def dev VS1 devt=volsafe worm=yes libr=LIB1 prefix='ADSM' mountr='60' mountw='60'"},
        {"Tdefdevc_server_f",
         810,
         "",
         {{"classname", "SRVDEV"}},
         "def dev SRVDEV devt=server servern=REMOTE1 maxcap='500M' prefix='ADSM' mountr='60' mountl='1' "
         "retryp='10' retryi='30'"},
        // An update sends no capacity it did not change; a cleared limit is left out.
        {"Tupddevc_lto_f",
         810,
         "LTOCLASS",
         {{"mountl", ""}},
         "upd dev LTOCLASS libr=LIB1 format=Drive prefix='ADSM' mountr='5' mountw='60'"},
        {"Tupddevc_lto_f", 810, "GONELIB", {}, "upd dev GONELIB format=Drive mountw='60'"},
        {"Tupddevc_3592_f",
         810,
         "TYPE3592",
         {{"estcap", "2G"}},
         "upd dev TYPE3592 libr=LIB1 scalecap=100 format=3592-2 estcap='2G' prefix='ADSM' mountr='60' "
         "mountw='60' "
         "mountl='DRIVES' drivee=Allow"},
        // LB protection chosen by the first letter of the class's setting, from 6.3.3 on.
        {"Tupddevc_ecart_f",
         633,
         "TYPEECART",
         {},
         "upd dev TYPEECART libr=LIB1 format=T10000C prefix='ADSM' mountr='60' mountw='60' mountl='DRIVES' "
         "lbp=Writeonly drivee=Allow"},
        {"Tupddevc_ecart_f",
         620,
         "TYPEECART",
         {},
         "upd dev TYPEECART libr=LIB1 format=T10000C prefix='ADSM' mountr='60' mountw='60' mountl='DRIVES' "
         "drivee=Allow"},
        // The two-sided choice is sent only when picked.
        {"Tupddevc_remfile_f",
         810,
         "TYPEREMFILE",
         {},
         "upd dev TYPEREMFILE libr=LIB1 mountr='60' mountw='60' mountl='DRIVES'"},
        {"Tupddevc_remfile_f",
         810,
         "TYPEREMFILE",
         {{"twos", "YES"}},
         "upd dev TYPEREMFILE libr=LIB1 twos=YES mountr='60' mountw='60' mountl='DRIVES'"},
    };
    // A define dialog offers the server's libraries by name, the first chosen.
    const QString firstlib =
        db(0, QStringLiteral("SELECT LIBRARY_NAME FROM LIBRARIES ORDER BY LIBRARY_NAME LIMIT 1")).value(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.vers) + " " + c.t1);
        const QStringList sent = run(c.cls, c.vers, QLatin1String(c.t1), c.edits);
        // Stops here if nothing or more than one command was sent, since the next checks index the
        // list.
        ASSERT_EQ(sent.size(), 1);
        QString want = QString::fromLatin1(c.command);
        // Only defines take the first library offered. An update shows the library of its class,
        // so its expected text stays as written.
        if (want.startsWith(QLatin1String("def ")))
            want.replace(QLatin1String("libr=LIB1"), QStringLiteral("libr=") + firstlib);
        EXPECT_EQ(sent[0], want);
        // The text being as expected is not enough; the simulated server must have accepted the
        // command as well.
        EXPECT_EQ(rec->requests().last().rc, 0);
        EXPECT_TRUE(dlg.isNull() || !dlg->isVisible()); // accepted: closed
    }
    // Follows the update with estcap 2G through to the table, where capacity is kept in megabytes:
    // 2 times 1024 is 2048.
    EXPECT_EQ(db(0, QStringLiteral("SELECT CAPACITY FROM DEVCLASSES WHERE DEVCLASS_NAME='TYPE3592'")),
              QStringList{QStringLiteral("2048")});
    // The 8MM WORM setting is out of sight before 5.3.
    ui->answer(plat::Answer::Ok); // no name: refused, the dialog stays open
    run("Tdefdevc_8mm_f", 520, {}, {{"classname", ""}});
    ASSERT_FALSE(dlg.isNull());
    // isHidden() asks whether the control itself was hidden. The dialog had to be kept open by the
    // empty name, or there would be no control left to ask.
    EXPECT_TRUE(dlg->control("worm")->isHidden());
}

// An update of an object the server no longer has: the dialog says its current values were not
// found, leaves every field they fill empty and sends only what the user fills in.
TEST_F(Devclasses, AnUpdateOfAnObjectNotFoundSendsOnlyWhatIsFilledIn)
{
    // Makes sure the class was there before it is deleted. Otherwise a renamed demo class would
    // let this case pass without testing a deletion.
    ASSERT_EQ(db(0, QStringLiteral("SELECT DEVCLASS_NAME FROM DEVCLASSES WHERE DEVCLASS_NAME='LTOCLASS'")),
              QStringList{QStringLiteral("LTOCLASS")});
    db(0, QStringLiteral("DELETE FROM DEVCLASSES WHERE DEVCLASS_NAME='LTOCLASS'"));
    // One class deleted just now, one class name and one rule name the server does not know. The
    // audit case still sends audittype=extent, which belongs to the command itself and not to a
    // field the user fills.
    const struct
    {
        const char *cls, *object;
        Edits edits;
        const char *command;
    } cases[] = {
        {"Tupddevc_lto_f", "LTOCLASS", {{"mountl", "4"}}, "upd dev LTOCLASS mountl='4'"},
        {"Tupddevc_3592_f", "GONECLASS", {{"prefix", "ADSM2"}}, "upd dev GONECLASS prefix='ADSM2'"},
        {"Tupdstgruleaudit_f",
         "GONERULE",
         {{"delay", "9"}},
         "upd stgrule GONERULE audittype=extent delay='9'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        // The scripted boxes add up over the cases, so the count is taken anew for each. The
        // answer is queued before run because the box comes up while the dialog opens.
        const int before = ui->count();
        ui->answer(plat::Answer::Ok);
        const QStringList sent = run(c.cls, 810, QLatin1String(c.object), c.edits);
        ASSERT_EQ(ui->count(), before + 1);
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Information"));
        EXPECT_EQ(
            ui->shown().back().text,
            QStringLiteral("The current values of %1 were not found on SRV1: the fields are left empty, and "
                           "only what you fill in is sent.")
                .arg(QLatin1String(c.object)));
        // The command holds the object and the one edited field. Any default or leftover value
        // from a previous dialog would make the text differ.
        EXPECT_EQ(sent, QStringList{QLatin1String(c.command)});
    }
}

TEST_F(Devclasses, CapacityKeepsItsValueThroughAnUpdateOfTheMountLimit)
{
    // The class holds 1536 MB, and only the mount limit is edited. A capacity sent back from the
    // displayed text could be changed by rounding; leaving estcap out of the command keeps the
    // stored value as it was.
    const QStringList sent = run("Tupddevc_3592_f", 810, QStringLiteral("TYPE3592"), {{"mountl", "8"}});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].contains(QStringLiteral("estcap"))) << sent[0].toStdString();
    EXPECT_EQ(db(0, QStringLiteral("SELECT CAPACITY FROM DEVCLASSES WHERE DEVCLASS_NAME='TYPE3592'")),
              QStringList{QStringLiteral("1536")});
    // Shows that the update did reach the server, so that the unchanged capacity is not just the
    // result of a command without effect.
    EXPECT_EQ(db(0, QStringLiteral("SELECT MOUNTLIMIT FROM DEVCLASSES WHERE DEVCLASS_NAME='TYPE3592'")),
              QStringList{QStringLiteral("8")});
    // Shown without rounding on 6.1 and later, as read before.
    for (const auto &[vers, shown] : {std::pair{810, "1536M"}, std::pair{550, "1536"}}) {
        ui->answer(plat::Answer::Ok);
        // The refused limit serves to keep the dialog open, so that the capacity field can be
        // read. At 810 it carries the unit, as 1536 MB is no whole number of gigabytes; at 550 it
        // is the plain number.
        run("Tupddevc_3592_f", vers, QStringLiteral("TYPE3592"), {{"mountl", "x"}}); // refused: stays open
        ASSERT_FALSE(dlg.isNull());
        EXPECT_EQ(dlg->edit("estcap")->text(), QLatin1String(shown));
    }
}

TEST_F(Devclasses, ABadValueTheServerRefusesKeepsTheDialogOpen)
{
    // Here the command does go out and the refusal comes from the server as a return code. The
    // dialog has to stay with the text as typed, so that the user can correct it.
    const QStringList sent = run("Tupddevc_3590_f", 810, QStringLiteral("TYPE3590"), {{"estcap", "12X"}});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_NE(rec->requests().last().rc, 0);
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->edit("estcap")->text(), QStringLiteral("12X"));
}

TEST_F(Devclasses, RuleAndSubruleCommands)
{
    // Here t1 is the rule and t2 the subrule to update; both are empty for a define, where the
    // names are typed into the fields instead.
    struct Case
    {
        const char *cls;
        const char *t1, *t2;
        Edits edits;
        const char *command;
    };
    // The expected texts show which fields a dialog sends unasked: its defaults in a define, the
    // server's current values in an update. KEEP2 and AGE2 differ in the action type alone, and
    // only the second carries tierdelay.
    const Case cases[] = {
        {"Tdefstgruletier_f",
         "",
         "",
         {{"rulename", "TIER2"}},
         "def stgrule TIER2 CLOUDPOOL actiontype=Tier srcp=DIRPOOL tierd='30' maxpr='8' dur='Nolimit' "
         "active=YES"},
        {"Tdefstgrulereclaim_f",
         "",
         "",
         {{"rulename", "RECL2"}, {"stgpool", "DIRPOOL"}, {"startt", "03:00"}},
         "def stgrule RECL2 DIRPOOL actiontype=reclaim pctunused='70' maxpr='16' dur='120' startt='03:00' "
         "active=YES"},
        {"Tupdstgruleaudit_f",
         "AUDITDIR",
         "",
         {{"auditlevel", "1"}},
         "upd stgrule AUDITDIR audittype=extent delay='7' auditlevel=1 startt='04:00' active=YES "
         "desc='Weekly container audit'"},
        {"Tupdstgrulededup_f",
         "DEDUPDIR",
         "",
         {},
         "upd stgrule DEDUPDIR delay='30' maxpr='8' startt='05:00' active=YES nodelist='*' nametype=Server "
         "fslist='*' codetype=Both desc='Deduplication statistics'"},
        // Data kept local has no tier delay.
        {"Tdefsubrule_f",
         "",
         "",
         {{"prulecombo", "TIERDIR"}, {"srulename", "KEEP2"}, {"nodename", "N1"}, {"actiontype", "KeepLocal"}},
         "def subrule TIERDIR KEEP2 N1 actiontype=KeepLocal maxpr='4' nametype=Server"},
        {"Tdefsubrule_f",
         "",
         "",
         {{"prulecombo", "TIERDIR"}, {"srulename", "AGE2"}, {"nodename", "N1"}},
         "def subrule TIERDIR AGE2 N1 actiontype=TierByAge maxpr='4' nametype=Server tierdelay='30'"},
        // Nodes and file spaces are added or removed only when filled.
        {"Tupdsubrule_f",
         "TIERDIR",
         "KEEPNODE1",
         {},
         "upd subrule TIERDIR KEEPNODE1 actiontype=KeepLocal tierdelay='0' maxpr='4'"},
        {"Tupdsubrule_f",
         "TIERDIR",
         "AGENODE",
         {{"addnode", "N7"}, {"remfilespace", "/old"}},
         "upd subrule TIERDIR AGENODE actiontype=TierByAge tierdelay='60' maxpr='4' addnode='N7' "
         "remfilespace='/old'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.t1 + " " + c.t2);
        const QStringList sent = run(c.cls, 815, QLatin1String(c.t1), c.edits, QLatin1String(c.t2));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].toStdString(), c.command);
        EXPECT_EQ(rec->requests().last().rc, 0);
    }
    // Reads two of the new objects back from the server. The target pool was not among the edits,
    // so CLOUDPOOL has to come from the dialog's own choice.
    EXPECT_EQ(db(0, QStringLiteral("SELECT TGTPOOL FROM STGRULES WHERE RULENAME='TIER2'")),
              QStringList{QStringLiteral("CLOUDPOOL")});
    EXPECT_EQ(db(0, QStringLiteral("SELECT NODE_NAME FROM SUBRULES WHERE SUBRULE_NAME='KEEP2'")),
              QStringList{QStringLiteral("N1")});
    // The subrule update shows name and code type disabled: they take no part in its command.
    ui->answer(plat::Answer::Ok);
    // The bad value for maxpr keeps the dialog open, and the queued answer closes the box that
    // tells of it. The controls can then be checked.
    run("Tupdsubrule_f", 815, QStringLiteral("TIERDIR"), {{"maxpr", "x"}}, QStringLiteral("AGENODE"));
    ASSERT_FALSE(dlg.isNull());
    EXPECT_FALSE(dlg->control("nametype")->isEnabled());
    EXPECT_FALSE(dlg->control("codetype")->isEnabled());
}

TEST_F(Devclasses, ThreeRulesDeletedAcrossServersEachOnItsOwn)
{
    setversion(1, 815);
    setversion(2, 815);
    auto *w = openwin<Tstgrules_f>(QStringLiteral("All servers"), -2);
    // Three neighbouring rows not all of one server.
    int first = -1;
    // Looks for the first three rows in which the server changes at least once, and stops as soon
    // as first is set. The bound r + 2 keeps the third row inside the grid.
    for (int r = 0; first < 0 && r + 2 < w->hg->rowcount(); ++r)
        if (w->hg->cellat(0, r) != w->hg->cellat(0, r + 1) ||
            w->hg->cellat(0, r + 1) != w->hg->cellat(0, r + 2))
            first = r;
    ASSERT_GE(first, 0);
    // Server and rule are noted before the deletion, because the rows are gone from the grid
    // afterwards.
    QList<std::pair<QString, QString>> rows;
    QSet<QString> servers;
    for (int r = first; r <= first + 2; ++r) {
        rows.append({w->hg->cellat(0, r), w->hg->cellat(1, r)});
        servers.insert(w->hg->cellat(0, r));
    }
    // The selection runs from sel1 to sel2 with both ends included, so these two rows and the one
    // between them are deleted.
    w->hg->sel1 = first;
    w->hg->sel2 = first + 2;
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w->list->adjustactions();
    w->list->action(QStringLiteral("delrule"))->trigger();
    // Waits until the commands for the selected rows are through; the recorder is complete only
    // then.
    ASSERT_TRUE(rowcommandsdone());
    // For several rows there is one question without a name, and one Yes covers all of them. A
    // single row is asked about by name, as in the device class test above.
    EXPECT_EQ(ui->shown().front().text, QStringLiteral("Are you sure you want to delete ?"));
    QList<std::pair<QString, QString>> got;
    // Key C marks the commands. The selects of the rebuild are recorded as well and must not be
    // counted.
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"C")
            got.append({r.server, r.p1});
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The commands have to come in row order, each on the server its row names. A rule sent to
        // another server could meet a rule of the same name there.
        EXPECT_EQ(got[i].first, rows[i].first);
        EXPECT_EQ(got[i].second, QStringLiteral("del stgrule ") + rows[i].second);
    }
    // Three rows from exactly two servers, which the search above should have found. The check
    // after it relies on this when it takes a row that is not from SRV2 to be from slot 2.
    EXPECT_EQ(servers.size(), 2);
    for (const auto &[server, rule] : rows)
        EXPECT_TRUE(
            db(server == u"SRV2" ? 1 : 2, QStringLiteral("SELECT 1 FROM STGRULES WHERE RULENAME=?"), {rule})
                .isEmpty())
            << rule.toStdString();
}

} // namespace
