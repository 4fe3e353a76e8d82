// The library windows and dialogs against the simulated servers: the update dialog each library
// type calls for in a window over two server levels, the define dialogs sending only the groups
// of the library type chosen, and an update whose change shows after the rebuild.
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "storage/libdlg.h"
#include "storage/libraries.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/drivingui.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(LibraryDialogTables, EveryTableIsSound)
{
    for (const korv::LibDialogDesc &d : korv::librarydialogs())
        EXPECT_EQ(korv::checktable(d.spec.controls), QStringList()) << d.cls;
    EXPECT_EQ(korv::librarydialogs().size(), 12u);
}

struct Libraries : testsupport::OpsSim
{
    QPointer<Thwlibr_f> win;

    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    int rowof(const QString &server, const QString &library) const
    {
        for (int r = 0; r < win->hg->rowcount(); ++r)
            if (win->hg->cellat(0, r) == server && win->hg->cellat(1, r) == library)
                return r;
        return -1;
    }
    // Runs a library dialog of the current server with its first text, sets the values and
    // presses OK; the commands sent.
    QStringList rundialog(const char *cls, const QString &t1,
                          const QList<std::pair<const char *, QString>> &values)
    {
        const korv::LibDialogDesc *desc = korv::librarydialog(QLatin1String(cls));
        if (!desc) {
            ADD_FAILURE() << cls;
            return {};
        }
        auto *d = new Tlibdlg_f(nullptr, *desc);
        dialogs.append(d);
        EXPECT_TRUE(d->begindialog(t1));
        d->show();
        EXPECT_TRUE(testsupport::spinUntil([d] { return d->formshown(); }));
        for (const auto &[name, value] : values) {
            QWidget *w = d->findChild<QWidget *>(QLatin1String(name));
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(value);
            else if (auto *c = qobject_cast<QComboBox *>(w))
                c->setCurrentIndex(c->findText(value));
            else
                ADD_FAILURE() << "no control " << name;
        }
        rec->clear();
        d->okbut->click();
        return sent();
    }
};

TEST_F(Libraries, EachTypeOpensItsUpdateDialogOverTwoLevels)
{
    // The fan-out covers SRV2 at 6.2 and SRV3 at 8.1: the lowest level decides for SCSI and VTL.
    setversion(1, 620);
    setversion(2, 810);
    for (const int i : {1, 2})
        db(i, QStringLiteral("UPDATE LIBRARIES SET LANFREE='NO' WHERE LIBRARY_NAME='EXTLIB'"));
    win = new Thwlibr_f(nullptr, true, Thwlibr_f::kWinnum);
    win->settarget(QStringLiteral("All servers"), -2);
    struct Case
    {
        const char *server, *library, *dialog;
    };
    const Case cases[] = {
        {"SRV2", "LIB1", "Tupdlibrlocal_f"},
        {"SRV3", "LIB1", "Tupdlibrlocal_f"},
        {"SRV3", "VTLLIB", "Tupdlibrlocal_f"},
        {"SRV3", "LIB3494", "Tupdlibrlocal_f"},
        {"SRV3", "FILELIB", "Tupdlibrlocal_f"},
        {"SRV2", "ACSLIB", "Tupdlibracsls_f"},
        {"SRV3", "SHRLIB", "Tupdlibrclient_f"},
        {"SRV3", "EXTLAN", "Tupdlibrext_f"},
        {"SRV3", "EXTLIB", ""},
        {"SRV2", "MANLIB", ""},
    };
    for (const Case &c : cases) {
        const int row = rowof(QLatin1String(c.server), QLatin1String(c.library));
        ASSERT_GE(row, 0) << c.server << " " << c.library;
        win->hg->selectrow(row);
        EXPECT_EQ(win->updatedialog(), QLatin1String(c.dialog)) << c.server << " " << c.library;
    }
    // "Perform library action" needs 6.3 of every server shown.
    win->list->adjustactions();
    EXPECT_FALSE(win->list->action(QStringLiteral("perflibact"))->isEnabled());

    // On one server at 8.1 SCSI and VTL get the dialog with the library type.
    win->settarget(QStringLiteral("SRV3"), 0);
    for (const char *lib : {"LIB1", "VTLLIB"}) {
        win->hg->selectrow(win->hg->locaterow(1, QLatin1String(lib)));
        EXPECT_EQ(win->updatedialog(), QStringLiteral("Tupdlibrlocal63_f")) << lib;
    }
    win->list->adjustactions();
    EXPECT_TRUE(win->list->action(QStringLiteral("perflibact"))->isEnabled());
}

TEST(LibraryDispatch, TheSingleServerWindowOpensNothingForVtl)
{
    EXPECT_EQ(korv::libraryupdatedialog(QStringLiteral("VTL"), QStringLiteral("NO"), true, false), QString());
    EXPECT_EQ(korv::libraryupdatedialog(QStringLiteral("SCSI"), QStringLiteral("NO"), true, true),
              QStringLiteral("Tupdlibrlocal_f"));
    // Compared as the server writes them.
    EXPECT_EQ(korv::libraryupdatedialog(QStringLiteral("scsi"), QString(), false, true), QString());
    EXPECT_EQ(korv::libraryupdatedialog(QStringLiteral("EXTERNAL"), QStringLiteral("Yes"), false, true),
              QString());
}

TEST_F(Libraries, DefineSendsOnlyTheGroupsOfTheLibraryType)
{
    setversion(0, 610);
    EXPECT_EQ(rundialog("Tdeflibrlocal_f", {},
                        {{"librname", QStringLiteral("NEWLIB")}, {"libt", QStringLiteral("SCSI")}}),
              QStringList{QStringLiteral("def libr NEWLIB libt=SCSI relabelscr=NO")});
    EXPECT_EQ(db(0, QStringLiteral("SELECT LIBRARY_TYPE FROM LIBRARIES WHERE LIBRARY_NAME='NEWLIB'")),
              QStringList{QStringLiteral("SCSI")});
    // The 349X categories keep their defaults in sight but are not sent for ACSLS.
    EXPECT_EQ(rundialog("Tdeflibrlocal_f", {},
                        {{"librname", QStringLiteral("ACS2")},
                         {"libt", QStringLiteral("ACSLS")},
                         {"acsid", QStringLiteral("3")}}),
              QStringList{QStringLiteral("def libr ACS2 libt=ACSLS acsid='3'")});
    EXPECT_EQ(db(0, QStringLiteral("SELECT ACS_ID FROM LIBRARIES WHERE LIBRARY_NAME='ACS2'")),
              QStringList{QStringLiteral("3")});
    // VTL sends its serial group only from 6.3; 349X its categories.
    EXPECT_EQ(rundialog("Tdeflibrlocal_f", {},
                        {{"librname", QStringLiteral("VT1")}, {"libt", QStringLiteral("VTL")}}),
              QStringList{QStringLiteral("def libr VT1 libt=VTL")});
    EXPECT_EQ(rundialog("Tdeflibrlocal_f", {},
                        {{"librname", QStringLiteral("L3494")},
                         {"libt", QStringLiteral("349X")},
                         {"wormscr", QStringLiteral("302")}}),
              QStringList{QStringLiteral(
                  "def libr L3494 libt=349X scratchcat='301' privatecat='300' wormscr='302'")});
    // The library client names its manager from the server definitions.
    const QStringList client = rundialog("Tdeflibrclient_f", {}, {{"librname", QStringLiteral("CLI1")}});
    ASSERT_EQ(client.size(), 1);
    EXPECT_TRUE(client[0].startsWith(QStringLiteral("def libr CLI1 libt=shared prim=")))
        << client[0].toStdString();
    EXPECT_EQ(db(0, QStringLiteral("SELECT LIBRARY_TYPE FROM LIBRARIES WHERE LIBRARY_NAME='CLI1'")),
              QStringList{QStringLiteral("SHARED")});
}

TEST_F(Libraries, AnUpdateShowsAfterTheRebuild)
{
    setversion(0, 810);
    win = new Thwlibr_f(nullptr, true, Thwlibr_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    win->hg->selectrow(win->hg->locaterow(1, QStringLiteral("ACSLIB")));
    testsupport::DrivingUi driving(*ui);
    QString shown;
    driving.drive(QString(), [&](QDialog *d) {
        auto *dlg = qobject_cast<Tlibdlg_f *>(d);
        if (!dlg || !dlg->formshown())
            return false;
        shown = dlg->edit("librname")->text();
        // The help panel shows the library's details, the ACSLS id among them.
        EXPECT_TRUE(dlg->detailtext().contains(u"ACS Id")) << dlg->detailtext().toStdString();
        dlg->edit("acsid")->setText(QStringLiteral("7"));
        rec->clear();
        dlg->okbut->click();
        return true;
    });
    win->updatelibrary();
    EXPECT_EQ(shown, QStringLiteral("ACSLIB"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("upd libr ACSLIB acsid='7' autol=YES")});
    EXPECT_EQ(win->hg->cellat(3, win->hg->locaterow(1, QStringLiteral("ACSLIB"))), QStringLiteral("7"));
}

TEST_F(Libraries, TheLocalUpdateEnablesTheFieldsOfTheLibraryType)
{
    setversion(0, 620);
    auto *d = new Tlibdlg_f(nullptr, *korv::librarydialog(QStringLiteral("Tupdlibrlocal_f")));
    dialogs.append(d);
    ASSERT_TRUE(d->begindialog(QStringLiteral("LIB1")));
    d->show();
    ASSERT_TRUE(testsupport::spinUntil([d] { return d->formshown(); }));
    EXPECT_TRUE(d->edit("ser")->isEnabled());
    EXPECT_TRUE(d->combo("relabelscr")->isEnabled());
    EXPECT_FALSE(d->edit("wormscr")->isEnabled());
    EXPECT_FALSE(d->edit("librname")->isEnabled());
}

// A library deleted meanwhile: its update dialog says so, fills nothing and sends only what the
// user chose.
TEST_F(Libraries, AnUpdateOfALibraryNotFoundSendsOnlyWhatIsChosen)
{
    setversion(0, 810);
    db(0, QStringLiteral("DELETE FROM LIBRARIES WHERE LIBRARY_NAME='LIB2'"));
    ui->answer(plat::Answer::Ok);
    const QStringList sent =
        rundialog("Tupdlibrlocal_f", QStringLiteral("LIB2"), {{"autol", QStringLiteral("YES")}});
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The current values of LIB2 were not found on SRV1: the "
                             "fields are left empty, and only what you fill in is sent."));
    EXPECT_EQ(sent, QStringList{QStringLiteral("upd libr LIB2 autol=YES")});
}

TEST_F(Libraries, AuditAndDeleteTellTheirOutcome)
{
    setversion(0, 810);
    win = new Thwlibr_f(nullptr, true, Thwlibr_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    win->hg->selectrow(win->hg->locaterow(1, QStringLiteral("LIB1")));
    rec->clear();
    win->audit(QStringLiteral("b"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("audit libr LIB1 checkl=b")});
    EXPECT_EQ(win->list->tb->msglabel->text(), QStringLiteral("Audit has been started"));
    // LIB2 has no drives and goes; the list is built again.
    win->hg->selectrow(win->hg->locaterow(1, QStringLiteral("LIB2")));
    ui->answer(plat::Answer::Yes);
    rec->clear();
    win->deletelibrary();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del libr LIB2")});
    EXPECT_LT(win->hg->locaterow(1, QStringLiteral("LIB2")), 0);
}

} // namespace
