// The policy windows: domains and policy sets with their dialogs by server level, activation
// and validation, the destination chains of the management classes window, and the combined
// class and copy group update with its stops.
#include "clients/destchain.h"
#include "clients/domain.h"
#include "clients/manclas.h"
#include "clients/manclasdlg.h"
#include "clients/policydlg.h"
#include "clients/polset.h"
#include "clients/retention.h"
#include "core/gettext.h"
#include "core/hintdisp.h"
#include "core/topbar.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/collector.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/drivingui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>

using testsupport::spinUntil;

// Drives the policy windows and dialogs against simulated servers and compares the text on screen,
// the commands recorded and the rows left in a server's database. Plain functions that build
// chains and commands are checked first with literal rows; the Policy fixture then opens real
// windows. Its tests mostly prepare a state, queue any answer a message box will need, clear the
// recorder just before the step under test, and read what was sent, so earlier traffic is not
// counted. PrintTo has to stay in the global namespace beside QString, where googletest looks it
// up to print strings as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {

// Builds rows in the shape of select replies, a list of cell lists read by position. An empty
// literal becomes an empty cell, and row lengths are not checked, so each row must follow the
// column order given in the comment above its table.
QList<QStringList> table(std::initializer_list<std::initializer_list<const char *>> rows)
{
    QList<QStringList> out;
    for (const auto &r : rows) {
        QStringList cells;
        for (const char *c : r)
            cells.append(QLatin1String(c));
        out.append(cells);
    }
    return out;
}

// Flattens a chain to one line so that a single string comparison covers the order, picture, name
// and kind of the boxes. A disk pool box with picture 0 named DIRPOOL reads "0:DIRPOOL:Dir.
// Cont.", and a chain without boxes gives an empty string.
QString shown(const std::vector<korv::ChainBox> &boxes)
{
    QStringList out;
    // The picture number is filled in first and the name and kind together in one call, so a
    // percent sign with a digit inside a name would not be taken for a further placeholder.
    for (const korv::ChainBox &b : boxes)
        out.append(QStringLiteral("%1:%2:%3").arg(b.picture).arg(b.name, b.kind));
    return out.join(u" | ");
}

} // namespace

// Follows a start pool through its next pools down to what holds the data. BACKUPPOOL has device
// class DISK and next pool TAPEPOOL, so it gives picture 0 and the walk goes on; TAPEPOOL has no
// next pool, so its class LTOCLASS is looked up in the device rows and ends in library LIB1. A
// class row with a directory or a server name ends in that box instead.
TEST(DestinationChain, ResolvesEveryKindOfEnd)
{
    // devclass, nextstgpool, stgpool_name, stg_type
    const QList<QStringList> pools = table({
        {"DISK", "TAPEPOOL", "BACKUPPOOL", "DEVCLASS"},
        {"LTOCLASS", "", "TAPEPOOL", "DEVCLASS"},
        {"", "", "DIRPOOL", "DIRECTORY"},
        {"", "", "CLOUDPOOL", "CLOUD"},
        {"FILECLASS", "", "FILEPOOL", "DEVCLASS"},
        {"SRVCLASS", "", "REMOTEPOOL", "DEVCLASS"},
        {"DISK", "LOOPB", "LOOPA", "DEVCLASS"},
        {"DISK", "LOOPA", "LOOPB", "DEVCLASS"},
        {"DISK", "", "GONE", "DEVCLASS"},
        {"DISK", "NOWHERE", "GONE", "DEVCLASS"}, // the last row of a name counts
    });
    // servername, directory (unit), library_name (unit), devclass_name
    const QList<QStringList> devs = table({
        {"", "", "LIB1", "LTOCLASS"},
        {"", "/tsm/file", "", "FILECLASS"},
        {"TARGETSRV", "", "", "SRVCLASS"},
    });
    // The same unit stands in the directory and the library cell, so only the kind word in the
    // expected text tells which column was drawn.
    const QList<QStringList> os390devs = table({{"", "3590", "3590", "LTOCLASS"}});
    // An empty want means no box at all, as for OLDPOOL, which has no row, and for an empty start.
    // GONE differs: it has a row, so it is drawn, but its next pool NOWHERE has none and the chain
    // ends there without a mark.
    const struct
    {
        const char *start;
        bool os390;
        const char *want;
    } kCases[] = {
        {"BACKUPPOOL", false,
         "0:BACKUPPOOL:Disk pool | 1:TAPEPOOL:Tape pool | 2:LTOCLASS:Device class | 3:LIB1:Library"},
        {"DIRPOOL", false, "0:DIRPOOL:Dir. Cont."},
        {"CLOUDPOOL", false, "5:CLOUDPOOL:Cloud"},
        {"FILEPOOL", false, "1:FILEPOOL:Tape pool | 2:FILECLASS:Device class | 0:/tsm/file:Directory"},
        {"REMOTEPOOL", false, "1:REMOTEPOOL:Tape pool | 2:SRVCLASS:Device class | 4:TARGETSRV:ISP server"},
        {"OLDPOOL", false, ""},
        {"GONE", false, "0:GONE:Disk pool"},
        {"", false, ""},
        // Two pools naming each other: each drawn once, then the mark.
        {"LOOPA", false, "0:LOOPA:Disk pool | 0:LOOPB:Disk pool | -1:LOOPA:Repeats"},
    };
    // All of these cases run with os390 false. The OS/390 checks stand apart below because they
    // need device rows of another shape.
    for (const auto &c : kCases)
        EXPECT_EQ(shown(korv::destinationchain(QLatin1String(c.start), pools, devs, c.os390)),
                  QLatin1String(c.want))
            << c.start;
    // On OS/390 the unit stands in the directory column and no library is drawn.
    EXPECT_EQ(shown(korv::destinationchain(QStringLiteral("TAPEPOOL"), pools, os390devs, true)),
              QStringLiteral("1:TAPEPOOL:Tape pool | 2:LTOCLASS:Device class | 0:3590:Directory"));
    // With the flag set, a class that has a library but no unit ends at its device class. The same
    // row without the flag yields the LIB1 box, as in the BACKUPPOOL case above.
    EXPECT_EQ(shown(korv::destinationchain(QStringLiteral("TAPEPOOL"), pools,
                                           table({{"", "", "LIB1", "LTOCLASS"}}), true)),
              QStringLiteral("1:TAPEPOOL:Tape pool | 2:LTOCLASS:Device class"));
}

// Guards the limit on the length of a chain that does not repeat. The pools run P0, P1 and so on
// to P99, each naming the next, so the walk meets no loop and only the limit can stop it.
TEST(DestinationChain, ALongChainEndsWithAMark)
{
    QList<QStringList> pools;
    for (int i = 0; i < 100; ++i)
        pools.append(
            {QStringLiteral("DISK"), QStringLiteral("P%1").arg(i + 1), QStringLiteral("P%1").arg(i)});
    // Every pool here is on DISK and gives exactly one box, so the size is the limit plus the
    // closing mark. kChainMaxPools must stay below 100 for this test: with 100 the chain would end
    // by itself at P99, whose next pool P100 has no row, and no mark would be due.
    const std::vector<korv::ChainBox> boxes = korv::destinationchain(QStringLiteral("P0"), pools, {}, false);
    ASSERT_EQ(boxes.size(), size_t(korv::kChainMaxPools) + 1);
    EXPECT_EQ(boxes.back().picture, korv::kPicMark);
    EXPECT_EQ(boxes.back().kind, QStringLiteral("More..."));
}

// The copy group and class dialogs title their boxes with the words the user reads, never with
// the name of a control.
TEST(ClassDialogs, BoxesCarryCaptionsOnly)
{
    // Collects the titles of all group boxes at any depth of the dialog. The dialogs passed in are
    // temporaries that die at the end of the statement, so only the title strings may leave this
    // function, not pointers to the boxes.
    const auto titles = [](const QWidget &d) {
        QStringList out;
        for (const QGroupBox *g : d.findChildren<QGroupBox *>())
            out << g->title();
        return out;
    };
    // An empty list means that no group box exists at all; a box with an empty title would add an
    // empty string and fail the comparison.
    EXPECT_EQ(titles(Tcopyar_cre_f(nullptr)), QStringList{});
    EXPECT_EQ(titles(Tcopyba_cre_f(nullptr)), QStringList{});
    EXPECT_EQ(titles(Tupdmanclas_f(nullptr)), (QStringList{"Class", "Backup", "Archive"}));
}

// The values go in by position: technique, automigration days, migration needs backup, migration
// destination, description. The command writes them in a different order, with the description
// before the destination, so swapping two entries of the list changes the meaning without any
// compile error.
TEST(ClassUpdate, ValuesAreQuotedOnce)
{
    QString error;
    // Inside the quoted description a double quote gets a backslash before it and an apostrophe is
    // doubled, so Bob's becomes Bob''s. The empty fourth value leaves migdest out of the command
    // altogether.
    EXPECT_EQ(korv::classupdatecommand(QStringLiteral("D S C"),
                                       {QStringLiteral("NONE"), QStringLiteral("0"), QStringLiteral("YES"),
                                        QString(), QStringLiteral("Say \"hi\" to Bob's class")},
                                       error),
              QStringLiteral(
                  "upd mg D S C spacemgtech=NONE automign=0 migrequiresb=YES desc='Say \\\"hi\\\" to Bob''s "
                  "class'"));
    // Empty values are not treated alike: an empty description is sent as desc='' and so clears
    // the text, while an empty destination is left out. Here the destination is set, so
    // migdest=POOL1 follows at the end.
    EXPECT_EQ(
        korv::classupdatecommand(QStringLiteral("D S C"),
                                 {QStringLiteral("NONE"), QStringLiteral("0"), QStringLiteral("YES"),
                                  QStringLiteral("POOL1"), QString()},
                                 error),
        QStringLiteral("upd mg D S C spacemgtech=NONE automign=0 migrequiresb=YES desc='' migdest=POOL1"));
    // A value that would add a parameter is quoted, not passed bare.
    EXPECT_EQ(korv::archiveupdatecommand(
                  QStringLiteral("D S C"),
                  {QStringLiteral("P"), QStringLiteral("1 retm=0"), QStringLiteral("STATIC"), {}}, error),
              QStringLiteral("upd co D S C standard t=a dest=P retv='1 retm=0' ser=STATIC"));
    // The description is the four characters a, backslash, double quote, b. Such a value is
    // refused: the command comes back empty and the reason is put into error, so a caller has to
    // test for an empty command before sending it.
    EXPECT_TRUE(korv::classupdatecommand(QStringLiteral("D S C"),
                                         {QStringLiteral("NONE"), QStringLiteral("0"), QStringLiteral("YES"),
                                          QString(), QStringLiteral("a\\\"b")},
                                         error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// Fixture for the window tests. It adds owned windows and list helpers to the simulated servers,
// the recorder and the answering user interface it takes from its base.
struct Policy : testsupport::ClientsSim
{
    // Guarded pointers: a window destroyed during the test turns null here, and deleting null does
    // nothing, so TearDown cannot delete one twice.
    QList<QPointer<QWidget>> windows;

    void TearDown() override
    {
        // The windows go before the base class tears down, so that none is still alive while the
        // simulation it was opened on is dismantled.
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        ClientsSim::TearDown();
    }
    // Creates a window, hands it to the windows list and aims it at SRV1. The second constructor
    // argument is false for window number 52 and true for the rest, and W has to offer kWinnum and
    // settarget. The fixture stays the owner, so a test must not keep the pointer beyond its end.
    template <class W> W *open()
    {
        auto *w = new W(nullptr, W::kWinnum != 52, W::kWinnum);
        windows.append(w);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    // Runs a list action as a user could. A user cannot choose a disabled action, so a disabled or
    // unknown one fails here with its name. The assertions leave this helper only, not the calling
    // test, which goes on afterwards.
    static void trigger(korv::ListBlock *list, const char *action)
    {
        list->adjustactions();
        QAction *a = list->action(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // Selects the first row whose cell in col equals text and, when col2 is not negative, whose
    // cell in col2 equals col2text. Without a match it returns false and leaves the selection as
    // it was, so tests also use it to ask whether a row is listed.
    static bool selectrow(korv::ListBlock *list, int col, const QString &text, const QString &col2text = {},
                          int col2 = -1)
    {
        for (int r = 0; r < list->hg->rowcount(); ++r)
            if (list->hg->cellat(col, r) == text && (col2 < 0 || list->hg->cellat(col2, r) == col2text)) {
                list->hg->selectrow(r);
                return true;
            }
        return false;
    }
    // The selects sent since the recorder was cleared.
    QStringList selects() const { return sent(QStringLiteral("S")); }
    // Window 52 built for domain and policy set STANDARD; selects naming failing (when given)
    // answer return code 12.
    Tmanclas_f *standardclasses(const QString &failing = {})
    {
        // The failing reply is installed before the window is opened, so that the reads made while
        // opening meet it too. The name is captured by value because the handler outlives this
        // call.
        if (!failing.isEmpty())
            rec->answer(QStringLiteral("S"),
                        [failing](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                            if (r.p1.contains(failing))
                                return sim::LocalReply{12, {}};
                            // No reply from the handler means that the simulated server answers as
                            // usual, so the other selects of the window still succeed.
                            return std::nullopt;
                        });
        auto *w = open<Tmanclas_f>();
        // Setting a combo box from code does not emit activated, the signal of a user's choice, so
        // the rows are read afresh by the explicit updatecontent below.
        w->domcombo->setCurrentText(QStringLiteral("STANDARD"));
        w->polcombo->setCurrentText(QStringLiteral("STANDARD"));
        w->updatecontent();
        return w;
    }
};

} // namespace

// Runs the define dialog at two server levels and compares the whole command. The form is filled
// in the same way both times, so the difference between the two commands comes from the level
// alone.
TEST_F(Policy, DomainDialogsSendTheCommandOfTheServerLevel)
{
    const struct
    {
        int vers;
        const char *want;
    } kCases[] = {
        {640, "def dom NEWDOM archret='365' backret='30' desc='' activedest=ACTIVEPOOL"},
        {710, "def dom NEWDOM archret='365' backret='30' desc='' activedest=ACTIVEPOOL replstate=Enabled "
              "bkreplrule=Active_data"},
    };
    for (const auto &c : kCases) {
        // The level has to be set before the dialog is opened, since the enabled state of the
        // replication field is checked on the freshly opened form.
        setversion(0, c.vers);
        auto *d = opendialog<Tdefdom_f>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->control("replstate")->isEnabled(), c.vers >= 710);
        d->edit("domname")->setText(QStringLiteral("NEWDOM"));
        // Both replication fields get a value at level 640 as well. Code can set a disabled combo
        // box, so this shows that the command leaves the values out at that level even when the
        // controls hold some.
        d->combo("replstate")->setCurrentText(QStringLiteral("Enabled"));
        d->combo("bkreplrule")->setCurrentText(QStringLiteral("Active_data"));
        rec->clear();
        d->okbut->click();
        ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); }));
        EXPECT_EQ(sent().value(0), QLatin1String(c.want)) << c.vers;
        EXPECT_EQ(field(0, QStringLiteral("SELECT count(*) FROM DOMAINS WHERE DOMAIN_NAME='NEWDOM'")),
                  QStringLiteral("1"));
        // The next round defines the same name again and expects exactly one row, so NEWDOM has to
        // be gone first.
        ASSERT_EQ(db(0, QStringLiteral("DELETE FROM DOMAINS WHERE DOMAIN_NAME='NEWDOM'")), QStringList());
    }

    // The update dialog reads the domain and sends an emptied description as ''.
    auto *u = opendialog<Tupddom_f>(QStringLiteral("STANDARD"));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->edit("domname")->text(), QStringLiteral("STANDARD"));
    EXPECT_EQ(u->edit("backret")->text(), QStringLiteral("30"));
    u->edit("desc")->clear();
    rec->clear();
    u->okbut->click();
    ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); }));
    // The server still stands at level 710 from the last round, yet the command names neither
    // replication nor an active-data pool. The emptied description is sent, because leaving it out
    // would keep the old text on the server.
    EXPECT_EQ(sent().value(0), QStringLiteral("upd dom STANDARD archret='365' backret='30' desc=''"));
    EXPECT_EQ(field(0, QStringLiteral("SELECT DESCRIPTION FROM DOMAINS WHERE DOMAIN_NAME='STANDARD'")),
              QString());
}

// Window 90 over servers of three levels, the simulated servers at those levels too: each row's
// update and define dialogs go to the row's server with what its level takes (the active-data
// pools from 5.4, replication from 7.1, an emptied description as ''), and a copy is made on the
// row's server alone.
TEST_F(Policy, DomainsOverServersOfSeveralLevels)
{
    // The dialogs opened here run inside the action that opens them, so the code that fills one in
    // has to be registered with drive(), under the dialog's title, before the action is triggered.
    testsupport::DrivingUi driving(*ui);
    // The retentions of the update are placeholders because they are read from each server's own
    // STANDARD domain. Those of the define command are fixed at 365 and 30: the test types only a
    // name and a replication state and leaves these fields as the form offers them.
    const struct
    {
        const char *server;
        int version, release;
        const char *update; // %1 archive, %2 backup retention
        const char *define;
    } kLevels[] = {
        {"LVL53", 5, 3, "upd dom STANDARD archret='%1' backret='%2' desc=''",
         "def dom NEWDOM archret='365' backret='30' desc=''"},
        {"LVL64", 6, 4, "upd dom STANDARD archret='%1' backret='%2' desc='' activedest=ACTIVEPOOL",
         "def dom NEWDOM archret='365' backret='30' desc='' activedest=ACTIVEPOOL"},
        {"LVL71", 7, 1, "upd dom STANDARD archret='%1' backret='%2' desc='' activedest=ACTIVEPOOL",
         "def dom NEWDOM archret='365' backret='30' desc='' activedest=ACTIVEPOOL replstate=Enabled"},
    };
    std::map<QString, int> slotof;
    for (const auto &l : kLevels) {
        sim::ServerFacts f;
        f.name = QLatin1String(l.server);
        f.version = l.version;
        f.release = l.release;
        f.level = 0;
        // The result is the slot of the new server, negative on failure. It is kept by name in
        // slotof, because the direct database checks below address a server by its slot.
        const int s = testsupport::defineserverat(svc->collector(), servarr.row(0), f,
                                                  QStringLiteral("%1.example.net").arg(f.name.toLower()));
        ASSERT_GE(s, 0);
        servarr.row(-1)[s] = servarr.row(0)[s];
        slotof[f.name] = s;
    }
    // Runs SQL directly in one server's database and returns the first column of each row; an
    // UPDATE gives an empty list. The name must be one of kLevels: looking up another would add it
    // to the map with slot 0 and quietly query the wrong server.
    const auto on = [&](const char *server, const QString &sql) {
        QStringList out;
        svc->collector().withIsp(slotof[QLatin1String(server)], [&](sim::IspServer &isp) {
            QList<QVariantList> rows;
            isp.db().query(sql, {}, &rows);
            for (const QVariantList &r : rows)
                out << r.value(0).toString();
            return sim::IspResult{};
        });
        return out;
    };
    // STANDARD keeps its data active in ACTIVEPOOL on every server.
    for (const auto &l : kLevels)
        on(l.server,
           QStringLiteral("UPDATE DOMAINS SET ACTIVESTGPOOLS='ACTIVEPOOL' WHERE DOMAIN_NAME='STANDARD'"));

    // Built by hand because open() aims a window at SRV1, while this one has to cover all servers.
    // It still goes into windows so that TearDown deletes it.
    auto *w = new Tdomain_f(nullptr, true);
    windows.append(w);
    w->settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    // The commands sent to one server since the recorder was cleared.
    const auto sentto = [&](const char *server) {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"C" && r.server == QLatin1String(server))
                out << r.p1;
        return out;
    };
    for (const auto &l : kLevels) {
        SCOPED_TRACE(l.server);
        const QString server = QLatin1String(l.server);
        const QString update = QString::fromLatin1(l.update).arg(
            on(l.server, QStringLiteral("SELECT ARCHRETENTION FROM DOMAINS WHERE DOMAIN_NAME='STANDARD'"))
                .value(0),
            on(l.server, QStringLiteral("SELECT BACKRETENTION FROM DOMAINS WHERE DOMAIN_NAME='STANDARD'"))
                .value(0));
        // STANDARD exists on each of these servers, so the row is identified by server and domain
        // together.
        ASSERT_TRUE(selectrow(w->list, 0, server, QStringLiteral("STANDARD"), 1));
        driving.drive(server + QStringLiteral(" : Update domain"), [](QDialog *d) {
            auto *u = qobject_cast<Tupddom_f *>(d);
            // Returning false says that this is not yet the moment to act: the dialog is of
            // another type, or its form is not shown and its fields may not be filled.
            if (!u || !u->formshown())
                return false;
            u->edit("desc")->clear();
            u->okbut->click();
            return true;
        });
        rec->clear();
        trigger(w->list, "upddom");
        // Nothing pending means that the dialog with the expected title came up and was handled.
        // Without this check an action that opened no dialog would show only as an absent command.
        EXPECT_EQ(driving.pending(), 0);
        EXPECT_EQ(sentto(l.server), QStringList{update});
        // The check before shows that the row's server got the command; a total of one shows that
        // no other server got any.
        EXPECT_EQ(sent().size(), 1);
        EXPECT_EQ(
            on(l.server,
               QStringLiteral("SELECT coalesce(DESCRIPTION,'') FROM DOMAINS WHERE DOMAIN_NAME='STANDARD'")),
            QStringList{QString()});

        // The row is chosen again rather than relying on the selection outliving the update.
        ASSERT_TRUE(selectrow(w->list, 0, server, QStringLiteral("STANDARD"), 1));
        driving.drive(server + QStringLiteral(" : Define new domain"), [](QDialog *d) {
            auto *n = qobject_cast<Tdefdom_f *>(d);
            if (!n || !n->formshown())
                return false;
            n->edit("domname")->setText(QStringLiteral("NEWDOM"));
            // The replication state is set at every level, but only the command expected for LVL71
            // carries it.
            n->combo("replstate")->setCurrentText(QStringLiteral("Enabled"));
            n->okbut->click();
            return true;
        });
        rec->clear();
        trigger(w->list, "defdom");
        EXPECT_EQ(sentto(l.server), QStringList{QLatin1String(l.define)});
        EXPECT_EQ(on(l.server, QStringLiteral("SELECT count(*) FROM DOMAINS WHERE DOMAIN_NAME='NEWDOM'")),
                  QStringList{QStringLiteral("1")});
    }
    // A server before 7.1 refuses replication, one before 5.4 the active-data pools.
    for (const auto &[server, command] : {std::pair{"LVL64", "upd dom NEWDOM replstate=enabled"},
                                          std::pair{"LVL53", "upd dom NEWDOM activedest=ACTIVEPOOL"}}) {
        // These commands go straight to the simulated server, past the dialogs, to prove that it
        // refuses by level itself. NEWDOM was defined on both servers in the loop above, so the
        // syntax error comes from the parameter and not from an unknown domain.
        const auto r = svc->collector().withIsp(slotof[QLatin1String(server)], [&](sim::IspServer &isp) {
            return isp.runCommand(QLatin1String(command), QStringLiteral("ADMIN"));
        });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->rc, sim::rc::syntax) << command;
    }

    // "Copy domain" copies on the row's server only.
    ASSERT_TRUE(selectrow(w->list, 0, QStringLiteral("LVL64"), QStringLiteral("STANDARD"), 1));
    driving.drive(QStringLiteral("Enter the name of the new domain copy"), [](QDialog *d) {
        auto *g = dynamic_cast<Tgettext_f *>(d);
        if (!g)
            return false;
        g->data_ed->setText(QStringLiteral("COPYDOM"));
        g->accept();
        return true;
    });
    rec->clear();
    trigger(w->list, "copydom");
    EXPECT_EQ(sentto("LVL64"), QStringList{QStringLiteral("copy dom STANDARD COPYDOM")});
    EXPECT_EQ(sent().size(), 1);
    // The test does not rebuild the list itself, so finding the copy here shows that the action
    // did. The row must appear for LVL64 and not for LVL71.
    EXPECT_TRUE(selectrow(w->list, 0, QStringLiteral("LVL64"), QStringLiteral("COPYDOM"), 1));
    EXPECT_FALSE(selectrow(w->list, 0, QStringLiteral("LVL71"), QStringLiteral("COPYDOM"), 1));
    // Comparing the copy with its source, rather than with a number, keeps the check independent
    // of how many policy sets the generated data has.
    EXPECT_EQ(on("LVL64", QStringLiteral("SELECT count(*) FROM POLICYSETS WHERE DOMAIN_NAME='COPYDOM'")),
              on("LVL64", QStringLiteral("SELECT count(*) FROM POLICYSETS WHERE DOMAIN_NAME='STANDARD'")));
    EXPECT_EQ(on("LVL71", QStringLiteral("SELECT count(*) FROM DOMAINS WHERE DOMAIN_NAME='COPYDOM'")),
              QStringList{QStringLiteral("0")});
}

TEST_F(Policy, ADomainIsDeletedFromTheList)
{
    // The test deletes a copy made for the purpose, so the generated domains stay whole.
    ASSERT_EQ(isp(QStringLiteral("copy dom STANDARD COPYDOM")).rc, 0);
    // The copy takes the sets, classes and groups along.
    EXPECT_EQ(field(0, QStringLiteral("SELECT count(*) FROM MGMTCLASSES WHERE DOMAIN_NAME='COPYDOM'")),
              field(0, QStringLiteral("SELECT count(*) FROM MGMTCLASSES WHERE DOMAIN_NAME='STANDARD'")));
    auto *w = open<Tdomain_f>();
    // Counted after the copy was made and listed, so a rebuilt list has to be exactly one row
    // shorter.
    const int before = w->list->hg->rowcount();
    ASSERT_TRUE(selectrow(w->list, 1, QStringLiteral("COPYDOM")));
    // The confirmation appears while the action runs, so its answer has to be queued before the
    // trigger.
    ui->answer(plat::Answer::Yes);
    rec->clear();
    trigger(w->list, "deldom");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del dom COPYDOM")});
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("COPYDOM has been deleted"));
    EXPECT_EQ(w->list->hg->rowcount(), before - 1);
    EXPECT_EQ(field(0, QStringLiteral("SELECT count(*) FROM POLICYSETS WHERE DOMAIN_NAME='COPYDOM'")),
              QStringLiteral("0"));
}

TEST_F(Policy, ActivateAndValidateLeaveTheListAndChangeActive)
{
    // Cleared before the window is opened, because the select sent while opening is itself under
    // test.
    rec->clear();
    auto *w = open<Tpolset_f>();
    QStringList listed;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S")
            listed << r.p1;
    // Exactly one select fills the list. It joins the domains to get the set last activated, from
    // which the Yes or No of column 3 follows, and it leaves out the ACTIVE set.
    EXPECT_EQ(listed, QStringList{QStringLiteral(
                           "select distinct set_name,p.domain_name,set_last_activated,p.defmgmtclass,"
                           "p.description from policysets p,domains r where p.domain_name=r.domain_name "
                           "and set_name<>'ACTIVE'")});
    ASSERT_GT(w->list->hg->rowcount(), 0);
    // Every set listed is a STANDARD set, the one its domain last activated.
    for (int r = 0; r < w->list->hg->rowcount(); ++r) {
        EXPECT_NE(w->list->hg->cellat(1, r), QStringLiteral("ACTIVE"));
        EXPECT_EQ(w->list->hg->cellat(3, r), QStringLiteral("Yes"));
    }
    // A new set in STANDARD reads "No" after a rebuild.
    ASSERT_EQ(isp(QStringLiteral("copy pol STANDARD STANDARD NEWSET")).rc, 0);
    // NEWSET was copied by a command given directly to the server, which the window knows nothing
    // about, so the list has to be rebuilt before the row can be selected.
    w->updatecontent();
    ASSERT_TRUE(selectrow(w->list, 1, QStringLiteral("NEWSET"), QStringLiteral("STANDARD"), 2));
    EXPECT_EQ(w->list->hg->cell(3), QStringLiteral("No"));

    // A class only in NEWSET reaches ACTIVE when NEWSET is activated; neither command rebuilds.
    ASSERT_EQ(isp(QStringLiteral("def mg STANDARD NEWSET FRESH desc='new'")).rc, 0);
    // FRESH was defined after the copy and in NEWSET alone, so it is not in ACTIVE yet. The same
    // count has to turn from 0 to 1 once the set is activated.
    EXPECT_EQ(field(0, QStringLiteral("SELECT count(*) FROM MGMTCLASSES WHERE DOMAIN_NAME='STANDARD' AND "
                                      "SET_NAME='ACTIVE' AND CLASS_NAME='FRESH'")),
              QStringLiteral("0"));
    rec->clear();
    trigger(w->list, "valpol");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("vali pol STANDARD NEWSET")});
    trigger(w->list, "actpol");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("vali pol STANDARD NEWSET"),
                                   QStringLiteral("act pol STANDARD NEWSET")}));
    // No select after either action shows that the rows were not read again, so the selected row
    // is still there for the second action.
    EXPECT_TRUE(selects().isEmpty());
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("Policy set was activated"));
    EXPECT_EQ(field(0, QStringLiteral("SELECT count(*) FROM MGMTCLASSES WHERE DOMAIN_NAME='STANDARD' AND "
                                      "SET_NAME='ACTIVE' AND CLASS_NAME='FRESH'")),
              QStringLiteral("1"));
    EXPECT_EQ(field(0, QStringLiteral("SELECT SET_LAST_ACTIVATED FROM DOMAINS WHERE DOMAIN_NAME='STANDARD'")),
              QStringLiteral("NEWSET"));
    // The ACTIVE set itself refuses changes.
    EXPECT_NE(isp(QStringLiteral("def mg STANDARD ACTIVE OTHER")).rc, 0);
    EXPECT_NE(isp(QStringLiteral("upd co STANDARD ACTIVE STANDARD vere=3")).rc, 0);
}

TEST_F(Policy, ManagementClassesShowTheirChains)
{
    auto *w = open<Tmanclas_f>();
    w->domcombo->setCurrentText(QStringLiteral("STANDARD"));
    w->polcombo->setCurrentText(QStringLiteral("STANDARD"));
    w->updatecontent();
    ASSERT_TRUE(selectrow(w->list, 0, QStringLiteral("STANDARD")));
    w->showconfig();
    EXPECT_EQ(
        shown(w->bapaint->chain()),
        QStringLiteral(
            "0:BACKUPPOOL:Disk pool | 1:TAPEPOOL:Tape pool | 2:LTOCLASS:Device class | 3:LIB1:Library"));
    ASSERT_TRUE(selectrow(w->list, 0, QStringLiteral("BACKONLY")));
    w->showconfig();
    EXPECT_TRUE(w->list->hg->cell(8).isEmpty());
    // BACKONLY has no archive destination in column 8, so the archive strip gets no start pool and
    // has nothing to follow.
    EXPECT_TRUE(w->arpaint->chain().empty());
    // Dark pixels of a strip's caption, left of its first box.
    const auto captioned = [](korv::DestStrip *strip) {
        // grab() paints the strip into an image even though the window is not on screen. Only the
        // leftmost 68 pixels are searched, so the boxes to the right cannot be mistaken for a
        // caption.
        const QImage image = strip->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 68; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark > 0;
    };
    EXPECT_FALSE(captioned(w->arpaint)); // no archive group: no start pool
    ASSERT_TRUE(selectrow(w->list, 0, QStringLiteral("ORPHAN")));
    w->showconfig();
    // A start pool that is no storage pool: no boxes, the caption kept.
    EXPECT_TRUE(w->bapaint->chain().empty());
    EXPECT_TRUE(captioned(w->bapaint));
    // Backup columns green, archive columns blue, the selection colour kept.
    EXPECT_EQ(w->gethgcolor(3, 0, 0xFFFFFF), 0x80FF80);
    // The colours hold blue in the high byte and red in the low one, so 0xFF8080 is a light blue
    // and not a light red; 0x80FFFF in the next check is yellow.
    EXPECT_EQ(w->gethgcolor(9, 0, 0xFFFFFF), 0xFF8080);
    EXPECT_EQ(w->gethgcolor(9, 0, 0x80FFFF), 0x80FFFF);
    EXPECT_EQ(korv::manclascolumnhint(4),
              QStringLiteral("Backup : How many days to keep extra versions while a file exists"));

    // The ACTIVE set: activate and edit refuse on the top bar, nothing is sent.
    w->polcombo->setCurrentText(QStringLiteral("ACTIVE"));
    w->updatecontent();
    rec->clear();
    w->actpolbut->click();
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("You cannot activate the active policy set"));
    ASSERT_GT(w->list->hg->rowcount(), 0);
    // With a row selected, the refusal that follows can only be due to the policy set and not to
    // an empty selection.
    w->list->hg->selectrow(0);
    w->editClick();
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("You cannot edit the active policy set"));
    EXPECT_TRUE(w->getcmd(3, 0).isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

// The mouse over a column, on its heading or on its cells, shows the column's hint; the status
// line keeps telling that the backup copy groups could not be read, or the classes would read
// as classes without a backup copy group.
TEST_F(Policy, ColumnHintsLeaveAFailedReadTold)
{
    auto *w = standardclasses(QStringLiteral("from bu_copygroups"));
    ASSERT_GT(w->list->hg->rowcount(), 0);
    // The status text is kept whole and compared after each mouse event, so a hint written there,
    // even for a moment between two events, would be noticed.
    const QString told = w->list->status->text();
    ASSERT_TRUE(told.contains(QStringLiteral("return code 12"))) << told.toStdString();
    w->resize(964, 469);
    w->show();
    // The window has to be shown and its events handled first, so that columns have real positions
    // and the last visibility check can hold.
    QCoreApplication::processEvents();
    QHeaderView *head = w->list->hg->header;
    QWidget *cells = w->list->hg->localgrid->viewport();
    // Sends a mouse move straight to a viewport with nothing pressed, so the test does not depend
    // on where the real pointer is.
    const auto move = [](QWidget *port, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    const auto middle = [head](int col) {
        return head->sectionViewportPosition(col) + head->sectionSize(col) / 2;
    };
    move(head->viewport(), QPoint(middle(4), head->height() / 2));
    EXPECT_EQ(w->hintline->text(),
              QStringLiteral("Backup : How many days to keep extra versions while a file exists"));
    const QTableView *grid = w->list->hg->localgrid;
    // Five pixels below the top of the viewport lies in the first row, which is why the test
    // insists on at least one row.
    move(cells, QPoint(grid->columnViewportPosition(9) + grid->columnWidth(9) / 2, 5));
    EXPECT_EQ(w->hintline->text(), QStringLiteral("Archive : Number of days to keep the archived file"));
    EXPECT_EQ(w->list->status->text(), told);
    // Leaving the heading or the cells clears the hint, and the failure stays readable on the
    // status line.
    for (QWidget *port : {head->viewport(), cells}) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(port, &leave);
        EXPECT_TRUE(w->hintline->text().isEmpty());
        EXPECT_EQ(w->list->status->text(), told);
    }
    EXPECT_TRUE(w->list->status->isVisible());
}

// A refusal on the top bar belongs to the policy set it was given for: choosing another set
// takes it away, though the rebuild that follows leaves an action's outcome standing.
TEST_F(Policy, ARefusalGoesWithItsPolicySet)
{
    auto *w = open<Tmanclas_f>();
    w->domcombo->setCurrentText(QStringLiteral("STANDARD"));
    w->polcombo->setCurrentText(QStringLiteral("ACTIVE"));
    w->updatecontent();
    ASSERT_GT(w->list->hg->rowcount(), 0);
    w->list->hg->selectrow(0);
    w->editClick();
    ASSERT_EQ(w->list->tb->msglabel->text(), QStringLiteral("You cannot edit the active policy set"));
    const int standard = w->polcombo->findText(QStringLiteral("STANDARD"));
    ASSERT_GE(standard, 0);
    w->polcombo->setCurrentIndex(standard);
    // setCurrentIndex does not emit activated, which is what a user's choice sends, so it is
    // emitted by hand to take the path that clears the refusal.
    Q_EMIT w->polcombo->activated(standard);
    EXPECT_EQ(w->polset(), QStringLiteral("STANDARD"));
    EXPECT_TRUE(w->list->tb->msglabel->text().isEmpty()) << w->list->tb->msglabel->text().toStdString();
}

// Copy groups that could not be read are no classes without copy groups: their columns say
// "(not read)", the status line names what was not read, their cells send nothing and their
// strip draws no chain. The other group's columns are as read.
TEST_F(Policy, UnreadCopyGroupsAreToldAndNotEdited)
{
    // Columns 2 to 7 belong to the backup copy group and 8 to 10 to the archive one; columns 0 and
    // 1 belong to neither. Each case makes one of the two selects fail.
    const struct
    {
        const char *table;
        int first, last; // its columns
        int edited;      // a column whose cell edit would send a command
        const char *told;
    } cases[] = {
        {"from ar_copygroups", 8, 10, 9, "The archive copy groups could not be read."},
        {"from bu_copygroups", 2, 7, 3, "The backup copy groups could not be read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        auto *w = standardclasses(QLatin1String(c.table));
        ASSERT_TRUE(selectrow(w->list, 0, QStringLiteral("STANDARD")));
        const int row = w->list->hg->sel1;
        const QString told = w->list->status->text();
        EXPECT_TRUE(told.startsWith(QLatin1String(c.told))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("return code 12"))) << told.toStdString();
        // The comparison works both ways: a column of the failed group must say "(not read)" and a
        // column of the other group must not, in every row. With the archive select failing,
        // column 8 has to match and column 7 must not.
        for (int r = 0; r < w->list->hg->rowcount(); ++r)
            for (int col = 2; col <= 10; ++col)
                EXPECT_EQ(w->list->hg->cellat(col, r) == QStringLiteral("(not read)"),
                          col >= c.first && col <= c.last)
                    << "row " << r << " column " << col;
        w->showconfig();
        const korv::DestStrip *unread = c.first == 8 ? w->arpaint : w->bapaint;
        const korv::DestStrip *other = c.first == 8 ? w->bapaint : w->arpaint;
        EXPECT_TRUE(unread->chain().empty());
        EXPECT_FALSE(other->chain().empty());

        rec->clear();
        const int boxes = ui->count();
        // The edit shows a message box at once, so its answer is queued first. The count taken
        // before proves that exactly one box came up.
        ui->answer(plat::Answer::Ok);
        w->list->hg->celledit(c.edited, row);
        EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
        ASSERT_EQ(ui->count(), boxes + 1);
        EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("could not be read")))
            << ui->shown().back().text.toStdString();
        // The command builder refuses on its own too, so a caller that goes past the cell edit
        // gets no command either.
        EXPECT_TRUE(w->getcmd(c.edited, row).isEmpty());
        // A handler that gives no reply lets all selects through again, so the failure does not
        // reach beyond this case.
        rec->answer(QStringLiteral("S"),
                    [](const sim::RecordedRequest &) { return std::optional<sim::LocalReply>(); });
    }
}

TEST_F(Policy, TheCombinedUpdateStopsAtTheFirstFailure)
{
    const QString where =
        QStringLiteral(" WHERE DOMAIN_NAME='STANDARD' AND SET_NAME='STANDARD' AND CLASS_NAME='STANDARD'");
    // Hides the fixture's open() within this test, because a dialog is addressed by domain, policy
    // set and class and has to wait until its form has read its values.
    auto open = [this] {
        auto *d = new Tupdmanclas_f(nullptr);
        dialogs.append(d);
        EXPECT_TRUE(d->begindialog(QStringLiteral("STANDARD"), QStringLiteral("STANDARD"),
                                   QStringLiteral("STANDARD")));
        d->show();
        EXPECT_TRUE(spinUntil([d] { return d->formshown(); }));
        return d;
    };
    rec->clear();
    Tupdmanclas_f *d = open();
    // One read of the primary pools fills the four pool lists alike.
    int poolreads = 0;
    // Counts requests by the exact text of the select. Four separate reads would fill the lists
    // equally well, so only this count shows that one read is shared.
    for (const sim::RecordedRequest &r : rec->requests())
        poolreads += r.p1 == u"select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name";
    EXPECT_EQ(poolreads, 1);
    const QStringList pools = db(0, QStringLiteral("SELECT STGPOOL_NAME FROM STGPOOLS WHERE POOLTYPE='PRIMARY' "
                                                   "ORDER BY STGPOOL_NAME"));
    ASSERT_FALSE(pools.isEmpty());
    for (const char *name : {"mg4", "dest", "ar1", "tocd"}) {
        QStringList items;
        for (int i = 0; i < d->combo(name)->count(); ++i)
            items << d->combo(name)->itemText(i);
        // A list may offer an empty choice as well, which is no pool, so it is dropped before the
        // comparison with the database.
        items.removeAll(QString());
        EXPECT_EQ(items, pools) << name;
    }
    EXPECT_TRUE(d->backupexists());
    EXPECT_TRUE(d->archiveexists());
    // The three detail texts stand whole in the help panel.
    EXPECT_TRUE(d->hd->mytxt.contains(QStringLiteral("-Archive---Archive")));
    EXPECT_TRUE(d->hd->mytxt.contains(QStringLiteral("Retain Version")));
    EXPECT_EQ(d->combo("mg3")->currentText(), QStringLiteral("YES"));
    d->edit("mg5")->setText(QStringLiteral("Keeps \"everything\""));

    // The class update fails: nothing more is sent and the dialog stays open.
    sim::Fault f;
    f.kind = sim::FaultKind::ReturnCode;
    f.reqKind = u'C';
    f.rc = 4;
    // The fault strikes one command and is then used up, so the first OK fails on the class update
    // and the second OK in the same dialog goes through.
    f.once = true;
    svc->addFault(f);
    rec->clear();
    d->okbut->click();
    ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(sent().size(), 1);
    EXPECT_TRUE(d->isVisible());

    // Again: the class, then both copy groups, then the dialog closes.
    rec->clear();
    // The dialog is reused without typing anything again. The description expected in the first
    // command shows that the entries survived the failure.
    d->okbut->click();
    ASSERT_TRUE(spinUntil([&] { return !d->isVisible(); }));
    const QStringList cmds = sent();
    ASSERT_EQ(cmds.size(), 3);
    EXPECT_EQ(cmds[0],
              QStringLiteral("upd mg STANDARD STANDARD STANDARD spacemgtech=NONE automign=0 migrequiresb=YES "
                             "desc='Keeps \\\"everything\\\"'"));
    EXPECT_EQ(cmds[1],
              QStringLiteral("upd co STANDARD STANDARD STANDARD standard dest=BACKUPPOOL freq='0' vere='2' "
                             "rete='30' verd='1' reto='60' mode=MODIFIED ser=SHRSTATIC tocd=''"));
    // Compared by its start only, so the rest of the archive command is left open here.
    EXPECT_TRUE(cmds[2].startsWith(
        QStringLiteral("upd co STANDARD STANDARD STANDARD standard t=a dest=BACKUPPOOL retv=365")));
    EXPECT_EQ(field(0, QStringLiteral("SELECT DESCRIPTION FROM MGMTCLASSES") + where),
              QStringLiteral("Keeps \"everything\""));

    // A failing backup group update keeps the archive group's.
    Tupdmanclas_f *d2 = open();
    // The pool is removed after the dialog has read its values, so the form still sends
    // dest=BACKUPPOOL. The class update passes, the backup group update fails, and two commands
    // are sent instead of three.
    ASSERT_EQ(db(0, QStringLiteral("DELETE FROM STGPOOLS WHERE STGPOOL_NAME='BACKUPPOOL'")), QStringList());
    rec->clear();
    d2->okbut->click();
    EXPECT_EQ(sent().size(), 2);
    EXPECT_TRUE(d2->isVisible());
}

TEST_F(Policy, TheCombinedUpdateSendsNothingBuiltFromAnUnreadSelect)
{
    const QString where =
        QStringLiteral(" where domain_name='STANDARD' and set_name='STANDARD' and class_name='STANDARD'");
    const QString head = QStringLiteral("upd mg STANDARD STANDARD STANDARD");
    const QString backup = QStringLiteral("upd co STANDARD STANDARD STANDARD standard ");
    const QString archive = QStringLiteral("upd co STANDARD STANDARD STANDARD standard t=a ");
    const QString pools =
        QStringLiteral("select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name");
    // One way in which a select of the dialog goes wrong, and what must follow from it. An empty
    // sent list means that nothing may leave the dialog.
    struct Case
    {
        const char *what;
        QString select; // fails with rc
        int rc;
        int boxes;        // the boxes shown once the dialog has read and on OK
        QString box;      // one of them
        QStringList sent; // the start of each command sent
        bool destsent;    // a destination in the copy group commands
    };
    // Return code 12 is a failed read and 11 a read that found no rows. When the pool list fails,
    // nothing is sent; when it is empty, all three commands go without a destination. When the
    // backup group cannot be read, or is not there, the class and archive commands still go and
    // the backup command is left out, but only the failed read shows a box.
    const Case kCases[] = {
        {"the pool list fails",
         pools,
         12,
         2,
         QStringLiteral("The choices of Migration destination could not be read"),
         {},
         false},
        {"the pool list finds none",
         pools,
         11,
         0,
         QString(),
         {head + QStringLiteral(" spacemgtech="), backup + QStringLiteral("freq="),
          archive + QStringLiteral("retv=")},
         false},
        {"the backup group fails",
         QStringLiteral(
             "select destination,frequency,verexists,retextra,verdeleted,retonly,mode,serialization,"
             "toc_destination from bu_copygroups") +
             where,
         12,
         1,
         QStringLiteral("The backup copy group of STANDARD could not be read"),
         {head + u' ', archive + QStringLiteral("dest=")},
         true},
        {"the backup group is not found",
         QStringLiteral(
             "select destination,frequency,verexists,retextra,verdeleted,retonly,mode,serialization,"
             "toc_destination from bu_copygroups") +
             where,
         11,
         0,
         QString(),
         {head + u' ', archive + QStringLiteral("dest=")},
         true},
        {"the class is not found",
         QStringLiteral(
             "select spacemgtechnique,automignonuse,migrequiresbkup,migdestination,description from "
             "mgmtclasses") +
             where,
         11,
         1,
         // Named by domain, policy set and class.
         QStringLiteral("The current values of STANDARD STANDARD STANDARD were not found on SRV1"),
         {head + QStringLiteral(" desc='Typed'"), backup + QStringLiteral("dest="),
          archive + QStringLiteral("dest=")},
         true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const QString before =
            field(0, QStringLiteral("SELECT DESCRIPTION FROM MGMTCLASSES") + where.toUpper());
        sim::Fault f;
        f.kind = sim::FaultKind::ReturnCode;
        f.reqKind = u'S';
        // The fault is tied to the text of one select, so the other reads of the dialog succeed.
        // It is not limited to one use and holds until clearFaults at the end of the round.
        f.text = c.select;
        f.rc = c.rc;
        svc->addFault(f);
        // The list of shown boxes grows over all rounds, so its length is noted here and only the
        // boxes after it are searched below.
        const qsizetype shown = ui->shown().size();
        for (int i = 0; i < c.boxes; ++i)
            ui->answer(plat::Answer::Ok);
        auto *d = new Tupdmanclas_f(nullptr);
        dialogs.append(d);
        ASSERT_TRUE(d->begindialog(QStringLiteral("STANDARD"), QStringLiteral("STANDARD"),
                                   QStringLiteral("STANDARD")));
        d->show();
        ASSERT_TRUE(spinUntil([d] { return d->formshown(); }));
        ASSERT_TRUE(d->okbut->isEnabled());
        // When the class was not found its fields are empty, so something has to be typed for a
        // class command to be due. The other cases send what was read.
        if (c.rc == 11 && c.select.contains(QStringLiteral("mgmtclasses")))
            d->edit("mg5")->setText(QStringLiteral("Typed"));
        rec->clear();
        d->okbut->click();
        // The dialog closes only after commands have gone through, so waiting for that in the case
        // that sends nothing would wait in vain.
        if (!c.sent.isEmpty()) {
            ASSERT_TRUE(spinUntil([d] { return !d->isVisible(); }));
        }
        const QStringList cmds = sent();
        ASSERT_EQ(cmds.size(), c.sent.size()) << cmds.join(u'\n').toStdString();
        for (qsizetype i = 0; i < cmds.size(); ++i) {
            EXPECT_TRUE(cmds[i].startsWith(c.sent[i])) << cmds[i].toStdString();
            // The first command updates the class and has no dest parameter of its own, so only
            // the copy group commands after it are checked for one.
            if (i > 0) {
                EXPECT_EQ(cmds[i].contains(QStringLiteral(" dest=")), c.destsent) << cmds[i].toStdString();
            }
        }
        if (cmds.isEmpty()) {
            EXPECT_EQ(field(0, QStringLiteral("SELECT DESCRIPTION FROM MGMTCLASSES") + where.toUpper()),
                      before);
        }
        QStringList boxes;
        for (const testsupport::ShownDialog &b : ui->shown())
            boxes << b.text;
        const QString told = boxes.mid(shown).join(u'\n');
        if (!c.box.isEmpty()) {
            EXPECT_TRUE(told.contains(c.box)) << told.toStdString();
        }
        svc->clearFaults();
        delete d;
    }
}

// An update dialog whose object is gone (its select of the current values finds no row) says so,
// leaves every field empty and sends only what the user fills in: no always-sent field, no
// style, no part of an object it could not find.
TEST_F(Policy, AnObjectNotFoundSendsOnlyTheFieldsFilledIn)
{
    setversion(0, 817);
    struct Case
    {
        const char *what;
        // A function rather than a finished dialog: the message box appears while the dialog
        // opens, so its answer must be queued before the dialog is created.
        std::function<Tblockform *()> open;
        const char *fill, *value; // the one field filled in
        QStringList empty;        // fields left empty
        QString command;          // all that is sent
    };
    // Opens a dialog for up to three name parts and waits for its form. The parts not given stay
    // empty, as for the retention rule, which has a single name.
    const auto dialog = [this](Tblockform *d, const QString &t1, const QString &t2 = {},
                               const QString &t3 = {}) {
        dialogs.append(d);
        EXPECT_TRUE(d->begindialog(t1, t2, t3));
        d->show();
        EXPECT_TRUE(spinUntil([d] { return d->formshown(); }));
        return d;
    };
    const QString gone = QStringLiteral("GONE");
    const Case kCases[] = {
        {"a management class",
         [&] {
             return dialog(new Tupdmanclas_f(nullptr), QStringLiteral("STANDARD"), QStringLiteral("STANDARD"),
                           gone);
         },
         "mg2",
         "5",
         {QStringLiteral("mg1"), QStringLiteral("mg3"), QStringLiteral("mg4"), QStringLiteral("mg5"),
          QStringLiteral("dest"), QStringLiteral("vere"), QStringLiteral("tocd"), QStringLiteral("ar1")},
         QStringLiteral("upd mg STANDARD STANDARD GONE automign=5")},
        {"a retention rule",
         [&] { return dialog(new Tupdretruleprop_f(nullptr), gone); },
         "ret",
         "30",
         {QStringLiteral("desc"), QStringLiteral("startt"), QStringLiteral("startd"),
          QStringLiteral("active"), QStringLiteral("day"), QStringLiteral("freq"), QStringLiteral("dayofm")},
         QStringLiteral("upd retrule GONE ret='30'")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const size_t shown = ui->shown().size();
        ui->answer(plat::Answer::Ok);
        Tblockform *d = c.open();
        ASSERT_EQ(ui->shown().size(), shown + 1);
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Information"));
        EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("only what you fill in is sent")));
        ASSERT_TRUE(d->okbut->isEnabled());
        for (const QString &name : c.empty) {
            // A field may be a line edit or a combo box, and each is asked for its own text. A
            // control of neither kind fails the check rather than counting as empty.
            QWidget *w = d->control(name.toLatin1().constData());
            const auto *e = qobject_cast<QLineEdit *>(w);
            const auto *b = qobject_cast<QComboBox *>(w);
            EXPECT_TRUE(e ? e->text().isEmpty() : b && b->currentText().isEmpty()) << name.toStdString();
        }
        // Covers all check boxes of the dialog and not just the listed fields, since a ticked one
        // could add a parameter the user did not choose.
        for (QCheckBox *box : d->findChildren<QCheckBox *>())
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        // The cast is used without a test, so the field named in fill has to be a line edit.
        qobject_cast<QLineEdit *>(d->control(c.fill))->setText(QLatin1String(c.value));
        rec->clear();
        d->okbut->click();
        // The server has no such object: the command fails and the dialog stays open.
        EXPECT_TRUE(spinUntil([&] { return !sent().isEmpty() && !d->running(); }));
        EXPECT_EQ(sent(), QStringList{c.command});
    }
}
