// The settings windows and tools against the in-process simulated collector with its demo
// data: each page of the global settings stored and read back byte for byte, the per-server
// settings of another server, failed uploads, the web users and texts, the connection test,
// the SSL key database and the version check; and their rules without widgets.

#include "core/startup.h"
#include "display/comboframe.h"
#include "display/headgrid.h"
#include "platform/cp1252.h"
#include "shell/drepservsel.h"
#include "shell/edwebuser.h"
#include "shell/globsettings.h"
#include "shell/localsettings.h"
#include "shell/mainform.h"
#include "shell/setlogic.h"
#include "shell/specmsgrecv.h"
#include "shell/sslcert.h"
#include "shell/test.h"
#include "shell/verscheck.h"
#include "shell/vieweropts.h"
#include "sim/collector/ispserver.h"
#include "sim/collector/settingsreqs.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/drivingui.h"
#include "tests/support/scriptedui.h"
#include "tests/support/startedcontext.h"
#include "wire/globmod.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

using testsupport::ScriptedUi;

namespace {

// The escape takes exactly four hex digits, so each constant is two characters: the currency sign
// (0xA4 in cp1252) and a digit. In a web user line they stand between the name, password, server
// and domain fields, in that order, as in BOB, kSep1, help4u, kSep2, PROD01, kSep3, STANDARD.
const QString kSep1 = QStringLiteral("\u00A41");
const QString kSep2 = QStringLiteral("\u00A42");
const QString kSep3 = QStringLiteral("\u00A43");

// Deferred deletions are asked for by name because processEvents alone does not carry them out
// when no event loop is running. A QPointer to a window that closed itself through deleteLater is
// null after this call.
void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Every byte that differs lies in [from, from + len), and one does.
void expectOnly(const QByteArray &before, const QByteArray &after, qsizetype from, qsizetype len)
{
    // A fatal assertion in a helper leaves just the helper, so a size mismatch ends this
    // comparison and the calling test carries on. It also has to come first, since the loop
    // indexes both arrays by the size of before.
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ++changed;
        EXPECT_TRUE(i >= from && i < from + len) << "byte " << i << " changed";
    }
    // Without this check a save that wrote nothing would pass, because the loop finds no byte
    // outside the range in two equal records.
    EXPECT_GT(changed, 0) << "nothing was stored";
}

// Joins caption and text of the boxes the scripted UI has shown since the test began. The list
// grows through a test, so an index such as value(1) counts from the first box of the test and not
// from the last action. Input prompts are in it too.
QStringList texts(const ScriptedUi &ui)
{
    QStringList out;
    for (const auto &d : ui.shown())
        out << d.caption + QStringLiteral(": ") + d.text;
    return out;
}

class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        // The trailing slash belongs to the folder, because file names are appended to it by plain
        // concatenation. It has to be set before the demo console starts, so that the console
        // works in the temporary folder.
        korv::state().datafolder = data.path() + u'/';
        // A fatal failure inside start() would merely return from start(). The wrapper turns it
        // into a failure of SetUp, so the test body does not run against a console that is half
        // up.
        ASSERT_NO_FATAL_FAILURE(demo.start());
    }
    sim::Collector &col() { return demo.svc->collector(); }

    // An empty server name opens the settings for all servers, a name those of that server. The
    // window has no parent, so the test owns it. The QPointer turns null if the window deletes
    // itself after OK, which makes a later delete of w.data() harmless in either case.
    QPointer<Tglobsettings_f> openglobal(const QString &server = {})
    {
        QPointer<Tglobsettings_f> w = new Tglobsettings_f(nullptr);
        w->settarget(server, -1);
        return w;
    }

    // Members are destroyed in reverse order: the scripted UI, the demo console, the temporary
    // folder and last of all the clean state. The console is therefore gone before its folder is
    // removed.
    testsupport::CleanState clean;
    QTemporaryDir data;
    testsupport::DemoConsole demo;
    ScriptedUi ui;
};

// Looks a control up by its tag number. In the cases below 1xx tags edit integer field xx, 3xx
// tags string field xx, and 7xx tags are the combo boxes over integer field xx: 103 writes
// intAt(3), 301 writes strAt(1) and 735 writes intAt(35). A missing control or a wrong type is
// reported with its tag before the caller dereferences the null.
template <typename T> T *tag(Tglobsettings_f &w, int t)
{
    T *c = qobject_cast<T *>(w.tagcontrol(t));
    EXPECT_NE(c, nullptr) << "tag " << t;
    return c;
}

// --- the global settings, page by page ------------------------------------------------------------

struct PageCase
{
    const char *page;
    char sub; // the record the page stores
    // Byte range of the edited field within the record. expectOnly fails on a changed byte outside
    // it, which is how a page that disturbs its neighbours is caught.
    qsizetype from, len;
    std::function<void(Tglobsettings_f &)> change;
    // The button that stores the page: OK for pages kept in the global record, the page's own save
    // button for the others.
    std::function<void(Tglobsettings_f &)> commit;
    // True where the save ends in a message box. Its answer has to be queued before commit runs,
    // because the box opens inside that call.
    bool savedmessage;
    std::function<void(Tglobsettings_f &)> shows; // after reopening
};

// Offsets in the global record count fields from 1. Strings lie 81 bytes apart, so strAt(1) is 0,
// and twenty of them end at 20 * 81 = 1620, where the integers begin.
constexpr qsizetype strAt(int i)
{
    return (i - 1) * 81;
}
// Four bytes each from 1620: intAt(3) is 1628 and intAt(35) is 1756. A hundred integers reach up
// to 2020, the first flag.
constexpr qsizetype intAt(int i)
{
    return 1620 + (i - 1) * 4;
}
// One byte per flag from 2020, so bolAt(52) is 2071. A hundred flags end at 2120, where the date
// and time fields begin.
constexpr qsizetype bolAt(int i)
{
    return 2020 + (i - 1);
}
// Eight bytes each from 2120, so dtAt(2) is 2128.
constexpr qsizetype dtAt(int i)
{
    return 2120 + (i - 1) * 8;
}

// A plain function with the signature of the commit member, so that the table rows can name it
// instead of repeating a lambda.
void ok(Tglobsettings_f &w)
{
    w.okbutClick();
}

TEST_F(Settings, EachPageOfTheGlobalSettingsIsStoredWithOnlyItsFieldChanged)
{
    // Offsets outside the global record are worked out in place. The comment of group 3 starts two
    // 1206-byte groups into record I, at 2412. Tag 502 is entry 2 of the 32-byte entries in record
    // J, with its value 16 bytes in, at 80. The accounting page keeps 12.34 in a four-byte integer
    // field, so its check after reopening also covers the conversion there and back.
    const PageCase cases[] = {
        {"dailyreplimits", 'A', intAt(3), 4,
         [](auto &w) { tag<QLineEdit>(w, 103)->setText(QStringLiteral("87")); }, ok, false,
         [](auto &w) { EXPECT_EQ(tag<QLineEdit>(w, 103)->text(), QStringLiteral("87")); }},
        {"dailyreptimings", 'A', intAt(35), 4, [](auto &w) { tag<QComboBox>(w, 735)->setCurrentIndex(9); },
         ok, false,
         [](auto &w) { EXPECT_EQ(tag<QComboBox>(w, 735)->currentText(), QStringLiteral("09:00")); }},
        {"dailyreponeperserver", 'I', 1206 * 2, 81,
         [](auto &w) {
             // Rows count from 0 while the group names count from 1, so row 2 is shown as Group 3.
             // The row has to be current before the comment is typed, since the comment box serves
             // whichever group is selected.
             w.drepgrouplist->setCurrentRow(2);
             w.drepcomment->setText(QStringLiteral("Night shift"));
         },
         [](auto &w) { w.drepsavebutClick(); }, true,
         [](auto &w) {
             EXPECT_EQ(w.drepgrouplist->item(2)->text(), QStringLiteral("Group 3 (Night shift)"));
         }},
        {"dailyrepconsolidated", 'K', 1105 + 34, 1,
         [](auto &w) { w.cdrepoptlist->item(13)->setCheckState(Qt::Checked); },
         [](auto &w) { w.cdrepsavebutClick(); }, true,
         [](auto &w) { EXPECT_EQ(w.cdrepoptlist->item(13)->checkState(), Qt::Checked); }},
        {"mail", 'A', strAt(1), 81,
         [](auto &w) { tag<QLineEdit>(w, 301)->setText(QStringLiteral("mail.example.org")); }, ok, false,
         [](auto &w) { EXPECT_EQ(tag<QLineEdit>(w, 301)->text(), QStringLiteral("mail.example.org")); }},
        {"messages", 'A', bolAt(52), 1, [](auto &w) { w.radiotext->setChecked(true); }, ok, false,
         [](auto &w) { EXPECT_TRUE(w.radiotext->isChecked()); }},
        {"misc", 'A', dtAt(2), 8, [](auto &w) { w.histtime->setCurrentIndex(3); }, ok, false,
         [](auto &w) { EXPECT_EQ(w.histtime->currentText(), QStringLiteral("03:30")); }},
        {"perchecks", 'J', 2 * 32 + 16, 4, [](auto &w) { tag<QSpinBox>(w, 502)->setValue(45); },
         [](auto &w) { w.atsavebutClick(); }, true,
         [](auto &w) { EXPECT_EQ(tag<QSpinBox>(w, 502)->value(), 45); }},
        {"accounting", 'A', intAt(24), 4, [](auto &w) { w.accounting[1]->setValue(12.34); }, ok, false,
         [](auto &w) { EXPECT_DOUBLE_EQ(w.accounting[1]->value(), 12.34); }},
        {"webcust", 'A', intAt(14), 4,
         [](auto &w) { tag<QLineEdit>(w, 114)->setText(QStringLiteral("8443")); }, ok, false,
         [](auto &w) { EXPECT_EQ(tag<QLineEdit>(w, 114)->text(), QStringLiteral("8443")); }},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.page);
        // Both records are read before the window opens, so a change made by merely opening it or
        // turning to the page would show up as well.
        const QByteArray before = col().record(c.sub, -1);
        const QByteArray globalBefore = col().record('A', -1);
        QPointer<Tglobsettings_f> w = openglobal();
        w->showpage(int(korv::globsettingspages().indexOf(QLatin1String(c.page))));
        c.change(*w);
        if (c.savedmessage)
            ui.answer(plat::Answer::Ok);
        c.commit(*w);
        if (c.savedmessage) {
            // The newest box is looked up through value(), which yields an empty text for index
            // -1. If no box came up at all, the comparison fails instead of reading outside the
            // list.
            EXPECT_EQ(texts(ui).value(ui.count() - 1), QStringLiteral("Info: Settings has been saved"));
        }
        expectOnly(before, col().record(c.sub, -1), c.from, c.len);
        // Pages with a record of their own must leave the global record alone. A is exempt because
        // it is the record under test, and J because the save of the periodic checks is not held
        // to that here.
        if (c.sub != 'A' && c.sub != 'J') {
            EXPECT_EQ(col().record('A', -1), globalBefore) << "the global record changed as well";
        }
        // After OK the window may already be on its way out. Deleting and flushing makes sure it
        // is gone before the next one opens, so that the reopened window reads the stored values
        // back from the collector.
        delete w.data();
        flush();
        QPointer<Tglobsettings_f> again = openglobal();
        c.shows(*again);
        delete again.data();
    }
    // An answer left over would mean that a page marked savedmessage never showed its box.
    EXPECT_EQ(ui.unused(), 0);
}

TEST_F(Settings, FilterListAndAdditionalTextsAreKeptWhole)
{
    const QString longline = QStringLiteral("ANR8944E Hardware or media error on any drive");
    QPointer<Tglobsettings_f> w = openglobal();
    // Lines are read whole, not cut after nine characters.
    EXPECT_EQ(w->filters[2]->toPlainText(), QStringLiteral("ANR8944E Hardware or media error"));
    // The two-letter line is too short to be a filter and must vanish from the stored list,
    // together with the empty line after it.
    w->filters[3]->setPlainText(longline + QStringLiteral("\nab\n"));
    w->okbutClick();
    const QString stored = plat::cp1252::decode(
        col().files(sim::Area::Settings).read(QStringLiteral("messagefilter.txt")).value());
    // One file holds all five lists. Each line starts with the letter of its list, A for
    // filters[0] to E for filters[4], so the text typed into filters[3] comes back behind a D.
    // Lines are joined by CR LF with none after the last.
    EXPECT_EQ(stored, QStringLiteral("AANR2034E\r\nBANR1381W\r\nCANR8944E Hardware or media error\r\nD") +
                          longline + QStringLiteral("\r\nEANR0985I"));
    flush();

    // An additional text is stored; emptied, its file is removed.
    w = openglobal();
    w->showpage(8);
    w->addtextselect->setCurrentIndex(11);
    // Setting the index from code does not emit activated, the signal of a user's choice, so the
    // handler is called by hand. The item number is also the number in the file name: item 11 is
    // custtext11.txt.
    w->addtextselectChange(11);
    EXPECT_TRUE(w->addtextmemo->toPlainText().isEmpty());
    w->addtextmemo->setPlainText(QStringLiteral("Tapes leave on Fridays"));
    w->addtextsavebutClick();
    EXPECT_EQ(col().files(sim::Area::Files).read(QStringLiteral("custtext11.txt")).value(),
              QByteArray("Tapes leave on Fridays"));
    w->addtextmemo->clear();
    // The recorder keeps all requests, so the count before the save marks where its own begin. The
    // first one after that has to be Y/B, the removal, and not an upload of an empty text.
    const qsizetype sent = demo.rec->requests().size();
    w->addtextsavebutClick();
    EXPECT_FALSE(col().files(sim::Area::Files).exists(QStringLiteral("custtext11.txt")));
    EXPECT_EQ(demo.rec->requests().mid(sent).value(0).key, QStringLiteral("Y/B"));
    delete w.data();
}

TEST_F(Settings, SetAllToThisTimeCoversEveryReportHour)
{
    QPointer<Tglobsettings_f> w = openglobal();
    // The items of the hour box stand at the index of their hour, so index 5 is 05:00. The tags
    // checked below are spread over the range of report hours.
    w->combohour->setCurrentIndex(5);
    w->setallbutClick();
    for (int t : {730, 745, 759, 761})
        EXPECT_EQ(tag<QComboBox>(*w, t)->currentText(), QStringLiteral("05:00")) << t;
    delete w.data();
}

TEST_F(Settings, TheGlobalSettingsOfAnotherServerStoreThatServersRecord)
{
    // Records of kind F exist once per server and are numbered by slot: PROD01 is 0, PROD02 is 1
    // and DR01 is 2. Slot 0 is compared whole at the end to show that the current server was not
    // written by mistake.
    const QByteArray own = col().record('F', 0);
    const QByteArray other = col().record('F', 1);
    QPointer<Tglobsettings_f> w = openglobal(QStringLiteral("PROD02"));
    EXPECT_EQ(w->emailrecvlab->text(), QStringLiteral("E-mail receivers for PROD02 only"));
    EXPECT_EQ(w->butreportoneserver->text(), QStringLiteral("Build daily report now for PROD02 only"));
    w->dreprecvlocalmemo->setPlainText(QStringLiteral("dba@example.net"));
    ui.answer(plat::Answer::Ok);
    w->drepsavebutClick();
    EXPECT_EQ(col().record('F', 0), own);
    // The receivers for a single server fill 1024 bytes from offset 904, so bytes 904 to 1927 may
    // differ and no others.
    expectOnly(other, col().record('F', 1), 904, 1024);
    delete w.data();
}

TEST_F(Settings, TheServerSettingsOfAnotherServerLeaveTheCurrentOneAlone)
{
    const QByteArray own = col().record('F', 0);
    const QByteArray other = col().record('F', 2);
    QPointer<Tlocalsettings_f> w = new Tlocalsettings_f(nullptr);
    w->settarget(QStringLiteral("DR01"), -1);
    EXPECT_EQ(w->chosenserver(), QStringLiteral("DR01"));
    EXPECT_EQ(w->servlab->text(), QStringLiteral("Settings for DR01"));
    w->Edit8->setText(QStringLiteral("dr-team@example.net"));
    w->nodelist->setPlainText(QStringLiteral("TEMP*\nLAPTOP01"));
    ui.answer(plat::Answer::Ok);
    w->savebutClick();
    EXPECT_EQ(texts(ui).value(0), QStringLiteral("Info: Settings has been saved"));
    EXPECT_EQ(col().record('F', 0), own);
    // Edit8 is the third 81-byte string of the record, bytes 162 to 242. The excluded nodes are
    // not in the record. They go to a file in the server's own area, with the editor's line feeds
    // turned into CR LF.
    expectOnly(other, col().record('F', 2), 2 * 81, 81);
    EXPECT_EQ(col().files(sim::Area::Server, 2).read(QStringLiteral("excludednodes.txt")).value(),
              QByteArray("TEMP*\r\nLAPTOP01"));

    // The list holds servers 0..29 only.
    for (int i = 0; i < w->servselect->count(); ++i)
        EXPECT_LT(w->servselect->item(i)->data(Qt::UserRole).toInt(), 30);
    delete w.data();
}

// The reads wait with events running, so a server chosen while another one's settings are read
// is loaded first; what the earlier read brings late is dropped, and a save goes to the server
// whose settings the controls show, with its own excluded nodes.
TEST_F(Settings, AServerChosenWhileAnotherLoadsShowsAndStoresItsOwnSettings)
{
    const auto receiver1 = [](const QByteArray &rec) {
        return plat::cp1252::decode(rec.mid(2 * 81 + 1, quint8(rec.at(2 * 81))));
    };
    // A server without the file counts as having no excluded nodes, so the comparisons need no
    // special case for it.
    const auto nodes = [&](int slot) {
        return col()
            .files(sim::Area::Server, slot)
            .read(QStringLiteral("excludednodes.txt"))
            .value_or(QByteArray());
    };
    QPointer<Tlocalsettings_f> w = new Tlocalsettings_f(nullptr);
    w->settarget(QStringLiteral("PROD01"), -1);
    w->show();
    // Acts like a click in the server list. Making an item current from code does not emit
    // clicked, so the signal is sent by hand. The assertion leaves just this lambda when the name
    // is missing or listed twice.
    const auto choose = [&](const QString &name) {
        const QList<QListWidgetItem *> items = w->servselect->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        w->servselect->setCurrentItem(items[0]);
        Q_EMIT w->servselect->clicked(w->servselect->currentIndex());
    };
    // PROD02 gets settings of its own to be told apart by.
    choose(QStringLiteral("PROD02"));
    w->Edit8->setText(QStringLiteral("prod02-team@example.net"));
    w->nodelist->setPlainText(QStringLiteral("PROD02NODE"));
    ui.answer(plat::Answer::Ok);
    w->savebutClick();
    const QByteArray prod02 = col().record('F', 1), dr01 = col().record('F', 2);
    const QByteArray prod02nodes = nodes(1);
    // The rest of the test tells the servers apart by these values. If PROD02 and DR01 had the
    // same receiver or the same nodes, showing or storing the wrong one would go unnoticed.
    ASSERT_EQ(receiver1(prod02), QStringLiteral("prod02-team@example.net"));
    ASSERT_NE(receiver1(dr01), receiver1(prod02));
    ASSERT_NE(nodes(2), prod02nodes);
    // Going back to a third server leaves neither PROD02's nor DR01's values in the controls, so
    // what is checked below must have come from the reads that follow.
    choose(QStringLiteral("PROD01"));

    // The first action causes the X/N request and the second runs while its reply is held back.
    // DR01 is thus chosen in the middle of loading PROD02, and the rest of PROD02's load comes in
    // after the user has moved on.
    demo.whilereplyheld(
        u'X', u'N', [&] { choose(QStringLiteral("PROD02")); }, [&] { choose(QStringLiteral("DR01")); });
    EXPECT_EQ(w->servlab->text(), QStringLiteral("Settings for DR01"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("DR01 : Individual settings for each server")))
        << w->windowTitle().toStdString();
    EXPECT_EQ(w->Edit8->text(), receiver1(dr01));
    // The file has CR LF line ends while the editor gives back bare line feeds, so the CRs are
    // taken out. The copy is needed because replace changes the array it is called on.
    EXPECT_EQ(w->nodelist->toPlainText().toLatin1(), QByteArray(nodes(2)).replace("\r", ""));
    // Nothing was edited, so this save must write DR01's record back unchanged and not touch
    // PROD02's. A mixture of both servers in the controls would show as a difference in one of the
    // two records.
    ui.answer(plat::Answer::Ok);
    w->savebutClick();
    EXPECT_EQ(texts(ui).value(1), QStringLiteral("Info: Settings has been saved"));
    EXPECT_EQ(col().record('F', 2), dr01);
    EXPECT_EQ(col().record('F', 1), prod02);

    // PROD02 chosen while DR01's record is uploaded: DR01 keeps the nodes typed for it.
    w->nodelist->setPlainText(QStringLiteral("TEMP*"));
    ui.answer(plat::Answer::Ok);
    // The server changes while the reply to the record upload is outstanding. The node list
    // belongs to the same save and has to reach slot 2, where the save began, although the window
    // moves on to PROD02 and shows it afterwards.
    demo.whilereplyheld(
        u'Z', u'F', [&] { w->savebutClick(); }, [&] { choose(QStringLiteral("PROD02")); });
    EXPECT_EQ(nodes(2), QByteArray("TEMP*"));
    EXPECT_EQ(nodes(1), prod02nodes);
    EXPECT_EQ(w->servlab->text(), QStringLiteral("Settings for PROD02"));
    delete w.data();
}

// A report text chosen while another one is read shows its own text and is stored under its own
// file name.
TEST_F(Settings, AnAdditionalTextChosenWhileAnotherIsReadIsTheOneShownAndStored)
{
    const sim::FileStore files = col().files(sim::Area::Files);
    ASSERT_TRUE(files.write(QStringLiteral("custtext10.txt"), "TEXT TEN"));
    ASSERT_TRUE(files.write(QStringLiteral("custtext6.txt"), "TEXT SIX"));
    QPointer<Tglobsettings_f> w = openglobal();
    w->showpage(8);
    // activated is the signal of a user's choice and setCurrentIndex does not emit it, so both are
    // done here to leave the box as a click would.
    const auto choose = [&](int item) {
        w->addtextselect->setCurrentIndex(item);
        Q_EMIT w->addtextselect->activated(item);
    };
    // Item 6 is chosen while the reply to the read for item 10 is held. The late TEXT TEN must not
    // overwrite the memo. Otherwise the save below would put it, or an edit based on it, under the
    // name of item 6.
    demo.whilereplyheld(
        u'O', u'X', [&] { choose(10); }, [&] { choose(6); });
    EXPECT_EQ(w->addtextselect->currentIndex(), 6);
    EXPECT_EQ(w->addtextmemo->toPlainText(), QStringLiteral("TEXT SIX"));
    w->addtextmemo->setPlainText(QStringLiteral("Group six"));
    w->addtextsavebutClick();
    EXPECT_EQ(files.read(QStringLiteral("custtext6.txt")).value(), QByteArray("Group six"));
    EXPECT_EQ(files.read(QStringLiteral("custtext10.txt")).value(), QByteArray("TEXT TEN"));
    delete w.data();
}

TEST_F(Settings, AFailedUploadIsNeverReportedAsSaved)
{
    QPointer<Tglobsettings_f> w = openglobal();
    // Makes the collector answer the upload of record J with return code 12, so the save fails at
    // the collector while the connection itself stays up.
    sim::Fault f;
    f.kind = sim::FaultKind::ReturnCode;
    f.reqKind = u'Z';
    f.sub = u'J';
    f.rc = 12;
    demo.svc->addFault(f);
    const QByteArray before = col().record('J', -1);
    tag<QSpinBox>(*w, 500)->setValue(15);
    ui.answer(plat::Answer::Ok);
    w->atsavebutClick();
    // The whole list is compared and not just its last entry, so a "has been saved" box before or
    // after the error would fail as well.
    EXPECT_EQ(texts(ui),
              QStringList{QStringLiteral("Error: ") +
                          korv::savefailedtext(QStringLiteral("the upload of the periodic checks"), 12)});
    EXPECT_EQ(col().record('J', -1), before);

    // The global record fails: OK keeps the window open and says which step failed.
    f.sub = u'A';
    demo.svc->addFault(f);
    ui.answer(plat::Answer::Ok);
    w->okbutClick();
    // Carries out any pending deletion. Without it a window that had called deleteLater would
    // still be there, and the assertion on w would prove nothing.
    flush();
    ASSERT_TRUE(w);
    EXPECT_FALSE(texts(ui).join(u'\n').contains(QStringLiteral("Settings has been saved")));
    EXPECT_TRUE(texts(ui).last().contains(QStringLiteral("return code=12")));
    delete w.data();
}

TEST_F(Settings, WebUsersAreAddedCopiedEditedAndDeleted)
{
    QPointer<Tglobsettings_f> w = openglobal();
    ASSERT_EQ(w->hg->rowcount(), 2);
    // Reads the list from the collector's own file and not from the grid, so the counts below tell
    // what was stored.
    auto stored = [&] {
        return korv::webuserlines(plat::cp1252::decode(
            col().files(sim::Area::Settings).read(QStringLiteral("webusers.txt")).value()));
    };
    // Copy "bob" of the first line.
    w->hg->selectrow(0);
    // The name is typed in lower case and stored as BOB. Password, server and domains come from
    // the selected line. That the name is kept in upper case matters because the search for an
    // existing user tells upper from lower case.
    ui.answerInput(QStringLiteral("bob"));
    w->copyuserbutClick();
    EXPECT_EQ(stored().value(2), QStringLiteral("BOB") + kSep1 + QStringLiteral("help4u") + kSep2 +
                                     QStringLiteral("PROD01") + kSep3 + QStringLiteral("STANDARD"));
    // The same name again is refused.
    ui.answerInput(QStringLiteral("BOB"));
    // Two answers for one click: the name for the prompt, then Ok for the error box that refuses
    // it.
    ui.answer(plat::Answer::Ok);
    w->copyuserbutClick();
    EXPECT_EQ(texts(ui).last(), QStringLiteral("Error: This user already exists"));
    EXPECT_EQ(stored().size(), 3);
    // Delete it.
    w->hg->selectrow(2);
    ui.answer(plat::Answer::Yes);
    w->deluserbutClick();
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(w->hg->rowcount(), 2);
    delete w.data();
}

TEST_F(Settings, TheWebUserDialogKeepsTheNameAndRefusesSeparators)
{
    testsupport::DrivingUi driving(ui);
    const QString line = QStringLiteral("HELPDESK") + kSep1 + QStringLiteral("help4u") + kSep2 +
                         QStringLiteral("PROD01") + kSep3 + QStringLiteral("STANDARD");
    std::optional<QString> result;
    // The callback works the dialog from inside the modal call, so it has to be set up before
    // runedwebuser. It returns false for other dialogs and until the form is shown, and true once
    // it has finished.
    driving.drive(QString(), [](QDialog *d) {
        auto *dlg = qobject_cast<Tedwebuser_f *>(d);
        if (!dlg || !dlg->formshown())
            return false;
        EXPECT_FALSE(dlg->eduser->isEnabled());
        EXPECT_EQ(dlg->domselect->getcommastring(), QStringLiteral("STANDARD"));
        // This password would contain kSep2. Stored as it is, the line would be split after "new"
        // and the rest taken for the server field. The first OK therefore shows an error and
        // leaves the dialog open, and the second one succeeds.
        dlg->edpass->setText(QStringLiteral("new") + QChar(0xA4) + QStringLiteral("2"));
        dlg->okbutClick();
        dlg->edpass->setText(QStringLiteral("newpass"));
        dlg->okbutClick();
        return true;
    });
    // Queued before the dialog starts, because runedwebuser does not return until it is closed.
    // The answer is for the box about the separator.
    ui.answer(plat::Answer::Ok);
    result = korv::runedwebuser(nullptr, line, -1, QStringLiteral("PROD01"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(texts(ui).value(0).startsWith(QStringLiteral("Error: \"Password\" must not hold")));
    EXPECT_EQ(*result, QStringLiteral("HELPDESK") + kSep1 + QStringLiteral("newpass") + kSep2 +
                           QStringLiteral("PROD01") + kSep3 + QStringLiteral("STANDARD"));
}

TEST_F(Settings, SpecificReceiversAreReadWholeAndStoredOnlyWhenChanged)
{
    QString big;
    // Each line is 30 characters long with its CR LF, so the loop ends after 400 lines at exactly
    // 12000 characters, numbered 1000 to 1399.
    for (int i = 0; big.size() < 12000; ++i)
        big += QStringLiteral("ANR%1E=ops%1@example.net\r\n").arg(1000 + i);
    col().files(sim::Area::Files).write(QStringLiteral("specmsgrecv.txt"), big.toLatin1());
    testsupport::DrivingUi driving(ui);
    const qsizetype sent = demo.rec->requests().size();
    driving.drive(QString(), [&](QDialog *d) {
        auto *dlg = qobject_cast<Tspecmsgrecv_f *>(d);
        if (!dlg || !dlg->formshown())
            return false;
        EXPECT_EQ(dlg->editor->toPlainText(), QString(big).remove(u'\r'));
        dlg->okbutClick();
        return true;
    });
    korv::runspecmsgrecv(nullptr, -1, QString());
    // P/H is the request that would store the file. The editor's text has no CRs while the file
    // has them, so the comparison for changes must not take the line ends alone for an edit.
    for (const auto &r : demo.rec->requests().mid(sent))
        EXPECT_NE(r.key, QStringLiteral("P/H"));

    driving.drive(QString(), [&](QDialog *d) {
        auto *dlg = qobject_cast<Tspecmsgrecv_f *>(d);
        if (!dlg || !dlg->formshown())
            return false;
        // This time the text differs, so it is uploaded: sorted, with CR LF between the lines and
        // none after the last one.
        dlg->editor->setPlainText(QStringLiteral("b=x@example.net\nA=y@example.net\nc=z@example.net"));
        dlg->sortbutClick();
        dlg->okbutClick();
        return true;
    });
    korv::runspecmsgrecv(nullptr, -1, QString());
    EXPECT_EQ(col().files(sim::Area::Files).read(QStringLiteral("specmsgrecv.txt")).value(),
              QByteArray("A=y@example.net\r\nb=x@example.net\r\nc=z@example.net"));
}

TEST_F(Settings, TheServerSelectionCountsServersInUse)
{
    std::array<bool, 31> flags{};
    // Slot 9 is ticked but not in use, so the count is 2 and not 3.
    flags[3] = flags[7] = flags[9] = true;
    tservrow servers;
    servers[3].setInuse(true);
    servers[7].setInuse(true);
    EXPECT_EQ(korv::servselbuttext(korv::consolidatedcount(flags, servers)),
              QStringLiteral("Select server(s)...") + QString(10, u' ') + QStringLiteral("2 selected"));

    // Save hands back the toggles; the grid lists every server in use.
    std::array<bool, 31> group{};
    // Slot 0 is ticked at the start, so that its false at the end shows the deselection took
    // effect.
    group[0] = true;
    QPointer<Tdrepservsel_f> w = new Tdrepservsel_f(nullptr, group, -1);
    EXPECT_EQ(w->hg->rowcount(), int(col().usedSlots().size()));
    // Only the list and the dialog's buttons: the grid's row count, columns and filter stay hidden.
    w->show();
    // isVisible is false for every child until the window itself is shown, so these checks mean
    // something only after show().
    const auto *bottom = w->hg->findChild<QWidget *>(QStringLiteral("bottompanel"));
    ASSERT_TRUE(bottom);
    EXPECT_FALSE(bottom->isVisible());
    EXPECT_FALSE(w->hg->filterbar->isVisible());
    w->deselallbutClick();
    const int r = w->hg->locaterow(1, QStringLiteral("DR01"));
    ASSERT_GE(r, 0);
    // Column 0 holds the tick as the text "1" and column 1 the server name. The row is searched by
    // name because the position in the grid need not be the slot number.
    w->hg->setcellat(0, r, QStringLiteral("1"));
    w->savebutClick();
    EXPECT_TRUE(w->saved);
    // The result is indexed by slot and not by grid row: PROD01 is flags[0] and DR01 is flags[2].
    EXPECT_FALSE(w->flags[0]);
    EXPECT_TRUE(w->flags[2]);
    delete w.data();
}

TEST_F(Settings, TestMailShowsTheMailDialogueAndReportsNeedAMailServer)
{
    QPointer<Tglobsettings_f> w = openglobal();
    ui.answerInput(QStringLiteral("ops@example.net"));
    w->testmailbutClick();
    const QStringList log = w->maillog->toPlainText().split(u'\n');
    // The log marks lines sent to the mail server with >> and its replies with <<.
    EXPECT_TRUE(log.contains(QStringLiteral(">> RCPT TO:<ops@example.net>")));
    EXPECT_TRUE(log.contains(QStringLiteral("<< 250 2.0.0 Ok: queued")));

    // Counts the requests with this key that the collector accepted. A failed one has a return
    // code other than 0 and is left out.
    auto sent = [&](const QString &key) {
        int n = 0;
        for (const auto &r : demo.rec->requests())
            n += r.key == key && r.rc == 0;
        return n;
    };
    w->buildreportClick('W');
    EXPECT_EQ(sent(QStringLiteral("U/W")), 1);
    // The mail server is changed in the control alone and not saved, so the check before a report
    // must read what the page shows now. "abc" does not pass as a mail server, and no U/Q goes
    // through.
    tag<QLineEdit>(*w, 301)->setText(QStringLiteral("abc"));
    w->buildreportClick('Q');
    EXPECT_EQ(sent(QStringLiteral("U/Q")), 0);
    delete w.data();
}

// A test mail or a report the collector did not take is said in a box, not left as an empty
// mail log or as nothing.
TEST_F(Settings, ATestMailOrReportNotDoneIsSaid)
{
    QPointer<Tglobsettings_f> w = openglobal();
    // Return code 9999 is told as a missing connection that names the collector, other codes by
    // their number. The key is the request the click must cause, with its kind before the slash
    // and its subtype after it.
    const struct
    {
        const char *key;
        int rc;
        char report; // 0: the test mail
        const char *told;
    } cases[] = {
        {"U/M", 9999, 0,
         "The test mail was not sent: the collector DEMO has no connection to the ISP server"},
        {"U/M", 12, 0, "The test mail was not sent: return code 12"},
        {"U/Q", 9999, 'Q',
         "The daily report of all servers was not ordered: the collector DEMO has no connection to the ISP "
         "server"},
        {"U/S", 12, 'S', "The daily report of PROD01 was not ordered: return code 12"},
        {"U/W", 12, 'W', "The consolidated report was not ordered: return code 12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const int rc = c.rc;
        // The recorder answers this key itself in place of the collector. U/M comes twice in the
        // table, so the later answer has to replace the earlier one. The lambda holds its own copy
        // of rc because the recorder keeps it beyond this pass of the loop.
        demo.rec->answer(QLatin1String(c.key), [rc](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(sim::LocalReply{rc, {}});
        });
        const size_t before = ui.shown().size();
        if (!c.report)
            ui.answerInput(QStringLiteral("ops@example.net"));
        ui.answer(plat::Answer::Ok);
        if (c.report)
            w->buildreportClick(c.report);
        else
            w->testmailbutClick();
        // The prompt for the address is counted as a shown box too, so a test mail adds two and a
        // report one. The size is asserted before back() is used.
        ASSERT_EQ(ui.shown().size(), before + (c.report ? 1 : 2));
        EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui.shown().back().text, QLatin1String(c.told));
        EXPECT_EQ(w->maillog->toPlainText(), QString());
    }
    delete w.data();
}

// --- connection test, SSL, version check ---------------------------------------------------------

TEST_F(Settings, TheConnectionTestNamesEachServersReturnCode)
{
    // PROD02 does not know the administrator, DR01 has another password for it.
    col().withIsp(1, [](sim::IspServer &isp) {
        // The change is made in the simulated server's own database, so the logon fails there by
        // its normal rules and not through an injected fault.
        isp.db().query(QStringLiteral("DELETE FROM ADMINS WHERE ADMIN_NAME='ADMIN'"), {}, nullptr);
        return sim::IspResult();
    });
    col().withIsp(2, [](sim::IspServer &isp) {
        isp.db().query(QStringLiteral("UPDATE SIM_ADMIN_PW SET PASSWORD='other' WHERE ADMIN_NAME='ADMIN'"),
                       {}, nullptr);
        return sim::IspResult();
    });
    ui.answer(plat::Answer::Cancel); // the re-logon after 53
    ui.answer(plat::Answer::Cancel); // and after 137
    Ttest_f w(nullptr);
    w.do_test();
    // The test writes its findings as lines into one text box. Each line is looked for whole, so
    // the order and any further lines do not matter.
    const QStringList lines = w.list->toPlainText().split(u'\n');
    for (const QString &expected :
         {QStringLiteral("Collector is defined at : 127.0.0.1 - %1").arg(demo.rec->port()),
          QStringLiteral("Connection to collector is OK"), QStringLiteral("Collector version : 9.5.1.0"),
          QStringLiteral("Connection to server PROD01 is OK"),
          QStringLiteral("The administrator admin is not known to server PROD02"),
          QStringLiteral("The password for server DR01 is invalid"),
          QStringLiteral("There is no connection to server LEGACY01, return code=9999"),
          QStringLiteral("Test is finished")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    // Set offline by hand: not tested.
    EXPECT_FALSE(lines.contains(QStringLiteral("Testing server : TEST01")));
    // Both cancelled logons have to have been asked for. An answer still waiting would mean that
    // one of the two servers was not refused as intended.
    EXPECT_EQ(ui.unused(), 0);
}

TEST_F(Settings, TheKeyDatabaseAndCertificatesFollowTheActions)
{
    Tsslcert_f w(nullptr);
    w.settarget(QString(), -1);
    // Selects by name, as the position in the list depends on the demo's servers. A name that is
    // not there would give index -1 and clear the selection.
    auto choose = [&](const char *server) {
        w.servselect->setCurrentIndex(w.servselect->findText(QLatin1String(server)));
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList memo;
    };
    // The order of the steps matters, as each one starts from the state the one before left
    // behind: no database, created, one certificate, none, deleted. A new step has to fit into
    // that chain or put the state back.
    const Step steps[] = {
        {"show without a database",
         [&] { w.showbutClick(); },
         {QStringLiteral("There is no database to display, first create it"),
          QStringLiteral("The key database dsmcert.kdb does not exist")}},
        {"create",
         [&] { w.createbutClick(); },
         {QStringLiteral("Creating database..."), QStringLiteral("Key database dsmcert.kdb created"),
          QStringLiteral("Database was created"), QStringLiteral("Certificates found :"),
          QStringLiteral("  none")}},
        {"create again", [&] { w.createbutClick(); }, {QStringLiteral("The database is already created")}},
        {"add PROD01",
         [&] {
             choose("PROD01");
             w.addcertbutClick();
         },
         {QStringLiteral("Adding certificate..."), QStringLiteral("Certificate for server PROD01 added"),
          QStringLiteral("Getting content..."), QStringLiteral("Certificates found :"),
          QStringLiteral("  PROD01")}},
        {"add PROD02 without its file",
         [&] {
             choose("PROD02");
             w.addcertbutClick();
         },
         {QStringLiteral("There is no certificate file."),
          QStringLiteral("You must obtain the certificate file (cert.arm) from the ISP server"),
          QStringLiteral("and then place it in that servers data directory on the collector server :")}},
        {"details",
         [&] {
             // The step before left PROD02 selected, so PROD01 is chosen again. Both attempts to
             // delete the certificate rely on this selection as well.
             choose("PROD01");
             w.detailsbutClick();
         },
         {QStringLiteral("Getting details..."), QStringLiteral("Label : PROD01"),
          QStringLiteral("Key size : 128 bit")}},
        {"delete the certificate",
         [&] { w.delcertbutClick(); },
         {QStringLiteral("Certificate was deleted"), QStringLiteral("Getting content..."),
          QStringLiteral("Certificates found :"), QStringLiteral("  none")}},
        {"delete it again",
         [&] { w.delcertbutClick(); },
         {QStringLiteral("Certificate was not deleted"), QStringLiteral("Getting content...")}},
        {"delete the database",
         [&] {
             // Deleting an existing database asks for confirmation. The last step queues no
             // answer, because without a database there is nothing to confirm.
             ui.answer(plat::Answer::Yes);
             w.deletebutClick();
         },
         {QStringLiteral("The database was deleted")}},
        {"delete it again", [&] { w.deletebutClick(); }, {QStringLiteral("There is no database to delete")}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const QStringList memo = w.memo->toPlainText().split(u'\n');
        // The expected lines have to be in the memo, but others may stand beside them. A step that
        // fails prints the whole memo.
        for (const QString &line : s.memo)
            EXPECT_TRUE(memo.contains(line))
                << line.toStdString() << "\n in: " << memo.join(u'|').toStdString();
    }
    EXPECT_EQ(ui.unused(), 0);
}

TEST_F(Settings, TheVersionCheckComparesEveryCollectorAndTheConsole)
{
    // A second collector that is in use but offline. It must get its own heading and be reported
    // as not checked, rather than be left out or count as up to date.
    colarr[1].setInuse(true);
    colarr[1].setName(u"OLDSITE");
    colarr[1].setOnline(false);
    QTemporaryDir files;
    // Returns a file URL, so the version check reads a local file instead of going to the network.
    // The file is closed and its text written out when f goes out of scope.
    auto write = [&](const char *name, const QByteArray &text) {
        QFile f(files.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return QUrl::fromLocalFile(f.fileName()).toString();
    };
    struct Case
    {
        const char *what;
        QString url;
        // What checkfornew returns: true if either the collector or the console is behind, false
        // if both are current or the data cannot be used.
        bool upgrade;
        QStringList stat, collectors;
        QString viewer;
    };
    const Case cases[] = {
        {"collector current, console behind",
         write("a.txt", "DD=4\r\nMM=11\r\nYY=2026\r\nCOL=9.5.1.0\r\nVIEW=9.10.0.0\r\n"),
         true,
         {QStringLiteral("Connecting..."), QStringLiteral("Data received")},
         {QStringLiteral("--------------- DEMO ---------------"),
          QStringLiteral("Current version installed : 9.5.1.0"),
          QStringLiteral("You have the latest level installed, there is no need to upgrade."),
          QStringLiteral("--------------- OLDSITE ---------------"),
          QStringLiteral("Not online and cannot be checked")},
         QStringLiteral("We suggest that you upgrade your viewer code.")},
        {"collector behind",
         write("b.txt", "DD=1\nMM=2\nYY=2027\nCOL=9.5.1.10\nVIEW=9.5.1.0\n"),
         true,
         {},
         {QStringLiteral("We suggest that you upgrade your collector code.")},
         QStringLiteral("You have the latest level installed, there is no need to upgrade.")},
        {"a bad date",
         write("c.txt", "DD=31\nMM=2\nYY=2027\nCOL=1\nVIEW=1\n"),
         false,
         {QStringLiteral("Some error in receiving data")},
         {},
         {}},
        {"no file",
         QUrl::fromLocalFile(files.filePath(QStringLiteral("none.txt"))).toString(),
         false,
         {QStringLiteral("No connection")},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tverscheck_f w(nullptr);
        // Set before the check, as checkfornew fetches from this member.
        w.url = c.url;
        EXPECT_EQ(w.checkfornew(), c.upgrade);
        const QStringList stat = w.statmemo->toPlainText().split(u'\n');
        for (const QString &l : c.stat)
            EXPECT_TRUE(stat.contains(l)) << l.toStdString();
        const QStringList cols = w.colmemo->toPlainText().split(u'\n');
        for (const QString &l : c.collectors)
            EXPECT_TRUE(cols.contains(l)) << l.toStdString();
        EXPECT_EQ(w.actview->text(), c.viewer);
        // The check is about the console, not a server.
        ASSERT_TRUE(w.begindialog(QString()));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Version checking"));
    }
}

// A one-reply server on loopback: answers each connection with greeting, then with reply to
// every line it reads, and keeps the lines.
class LineServer
{
public:
    // Both texts are captured by value because the handlers run long after the constructor has
    // returned.
    LineServer(QByteArray greeting, QByteArray reply)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, greeting, reply] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, reply] {
                    // readyRead may arrive in the middle of a line. The incomplete rest stays in
                    // the socket's buffer until the next signal, so lines and replies remain one
                    // to one.
                    while (s->canReadLine()) {
                        lines << QString::fromLatin1(s->readLine()).trimmed();
                        s->write(reply);
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                if (!greeting.isEmpty())
                    s->write(greeting);
            }
        });
        // No port is given, so the system picks a free one. Callers must ask port() for it, and
        // tests running side by side do not collide.
        m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }
    // Declared before m_server and therefore destroyed after it. The handlers append here as long
    // as the server and its sockets exist.
    QStringList lines;

private:
    QTcpServer m_server;
};

TEST(VersionCheck, FtpNeverFallsBackToPlainText)
{
    // An FTP server that does not offer TLS: the transfer ends before any account or file.
    LineServer ftp("220 ready\r\n", "534 no TLS here\r\n");
    // The server lives on this same thread, so it can answer only because fetchfile lets events
    // run while it waits.
    const korv::FetchResult r =
        korv::fetchfile(QStringLiteral("ftp://127.0.0.1:%1/versioninfo.txt").arg(ftp.port()));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // Shows that the client did connect and speak. Without it the loop below would pass on an
    // empty list, and first() needs an entry.
    ASSERT_FALSE(ftp.lines.isEmpty());
    EXPECT_TRUE(ftp.lines.first().startsWith(QStringLiteral("AUTH"))) << ftp.lines.first().toStdString();
    for (const QString &l : ftp.lines)
        EXPECT_FALSE(l.startsWith(QStringLiteral("USER")) || l.startsWith(QStringLiteral("RETR")))
            << l.toStdString();
}

TEST(VersionCheck, RedirectsNeverLeaveTheirProtocols)
{
    // The scheme is matched without regard to case. From http a redirect may stay or move up to
    // https, from https it may not go down, and from ftp https alone is allowed.
    EXPECT_EQ(korv::redirectprotocols("https://host/v.txt"), QByteArray("https"));
    EXPECT_EQ(korv::redirectprotocols("HTTPS://host/v.txt"), QByteArray("https"));
    EXPECT_EQ(korv::redirectprotocols("http://host/v.txt"), QByteArray("http,https"));
    EXPECT_EQ(korv::redirectprotocols("ftp://host/v.txt"), QByteArray("https"));

    // An http server sending the transfer on to FTP: refused, nothing reaches the FTP server.
    LineServer ftp("220 ready\r\n", "534 no TLS here\r\n");
    const QByteArray moved =
        "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1:" + QByteArray::number(ftp.port()) +
        "/v.txt\r\nContent-Length: 0\r\n\r\n";
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost));
    QObject::connect(&web, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = web.nextPendingConnection()) {
            // The request can come in several pieces, so they are collected until the blank line
            // that ends the HTTP header. The buffer is shared with the handler, which keeps it
            // alive after this loop iteration.
            auto got = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, moved, got] {
                got->append(s->readAll());
                if (got->contains("\r\n\r\n"))
                    s->write(moved);
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    const korv::FetchResult r =
        korv::fetchfile(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(web.serverPort()));
    EXPECT_FALSE(r.ok);
    // The refusal has to come before any talk with the new address. An error after the FTP server
    // had received a line would not be enough.
    EXPECT_TRUE(ftp.lines.isEmpty());
}

// --- viewer options ------------------------------------------------------------------------------

class ViewerOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        // A window configuration left in the registry would be preselected, and the tests that
        // expect None would depend on what ran before.
        ctx->registry().remove(QStringLiteral("winconfig"));
        for (const char *name : {"c.wnd", "a.wnd", "b.x.wnd"}) {
            QFile f(ctx->datafolder + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // colourpicker() hands out a reference to the hook the window calls, so assigning to it
        // replaces the colour dialog. The fixed colour 0x123456 is what the tests look for
        // afterwards.
        Tvieweropts_f::colourpicker() = [](QWidget *, uint32_t) -> std::optional<uint32_t> {
            return 0x123456;
        };
    }
    void TearDown() override
    {
        Tvieweropts_f::colourpicker() = saved;
        // Windows waiting for deletion go first, while the application context they work with
        // still exists.
        flush();
        ctx.reset();
    }
    QPointer<Tvieweropts_f> open()
    {
        QPointer<Tvieweropts_f> w = new Tvieweropts_f(nullptr);
        w->settarget(QString(), -1);
        return w;
    }

    testsupport::CleanState clean;
    QTemporaryDir dir;
    ScriptedUi ui;
    std::unique_ptr<korv::AppContext> ctx;
    // Initialised when the fixture is constructed, before SetUp replaces the hook, so it holds the
    // real picker that TearDown puts back.
    Tvieweropts_f::ColourPicker saved = Tvieweropts_f::colourpicker();
};

TEST_F(ViewerOptions, OkAppliesTheOptionsAndTheGadgetPanelFollowsItsOption)
{
    // Written before the window opens, because the window selects the stored entry while loading.
    // The four entries are None and the three .wnd files. b.x.wnd appears as b, its name up to the
    // first dot.
    ctx->registry().setValue(QStringLiteral("winconfig"), QStringLiteral("b"));
    Tmainform_f main;
    QWidget gadgets;
    gadgets.show();
    main.gadgetwindow = &gadgets;
    QPointer<Tvieweropts_f> w = open();
    EXPECT_EQ(w->winconfig->count(), 4);
    EXPECT_EQ(w->winconfig->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(w->winconfig->currentText(), QStringLiteral("b"));
    // Tags of the 2xx range are the check boxes of the flags, so tag 235 is flag 35, the one for
    // the gadget panel. OK must both store it and hide the open panel at once.
    w->findChild<QCheckBox *>(QStringLiteral("tag235"))->setChecked(false);
    w->savedir->setText(QStringLiteral("/home/op/reports"));
    w->okbutClick();
    EXPECT_FALSE(ctx->viewopts.bol(35));
    EXPECT_FALSE(gadgets.isVisible());
    // The folder was typed without a slash at the end and gets one, so that file names can be
    // appended directly.
    EXPECT_EQ(ctx->savefolder, QStringLiteral("/home/op/reports/"));
    // gadgets is declared after main and so destroyed before it. The pointer is cleared to keep
    // main from holding a window that no longer exists.
    main.gadgetwindow = nullptr;
}

TEST_F(ViewerOptions, ColoursApplyAtOnceAndABadNumberStoresNothing)
{
    QPointer<Tvieweropts_f> w = open();
    EXPECT_EQ(w->winconfig->currentText(), QStringLiteral("None"));
    w->col1Click(3);
    EXPECT_EQ(ctx->viewopts.col(3), 0x123456);
    // The valid check box is changed along with the bad number. That flag 2 stays false shows that
    // all fields are checked before the first one is stored, and integer 2 keeps its 20.
    w->findChild<QCheckBox *>(QStringLiteral("tag202"))->setChecked(true);
    w->findChild<QLineEdit *>(QStringLiteral("tag102"))->setText(QStringLiteral("xyz"));
    ui.answer(plat::Answer::Ok);
    w->okbutClick();
    EXPECT_TRUE(texts(ui).value(0).startsWith(QStringLiteral("Error: ")));
    EXPECT_FALSE(ctx->viewopts.bol(2));
    EXPECT_EQ(ctx->viewopts.intv(2), 20);
    // Closed otherwise: the colour stays, the check box is dropped.
    w->close();
    EXPECT_EQ(ctx->viewopts.col(3), 0x123456);
    EXPECT_FALSE(ctx->viewopts.bol(2));
    EXPECT_EQ(korv::reportfolder(QStringLiteral("C:\\reports")), QStringLiteral("C:/reports/"));
    // An empty folder stays empty. With a slash added it would turn into the root folder.
    EXPECT_EQ(korv::reportfolder(QString()), QString());
}

TEST_F(ViewerOptions, NodeToolCommandsShowTheirDefaultsAndKeepWhatIsSet)
{
    QPointer<Tvieweropts_f> w = open();
    EXPECT_EQ(w->pingcmd->text(), QStringLiteral("ping -c 4 <host>"));
    EXPECT_EQ(w->telnetcmd->text(), QStringLiteral("x-terminal-emulator -e telnet <host>"));
    EXPECT_EQ(w->rdpcmd->text(), QStringLiteral("xfreerdp /v:<host>"));
    // The blanks at both ends are typed on purpose. They are trimmed on storing, while those
    // between the arguments stay.
    w->pingcmd->setText(QStringLiteral(" ping -c 2 -W 1 <host> "));
    w->rdpcmd->clear();
    w->okbutClick();
    EXPECT_EQ(korv::nodetoolline(korv::NodeTool::Ping), QStringLiteral("ping -c 2 -W 1 <host>"));
    // Emptied: the default again.
    EXPECT_EQ(korv::nodetoolline(korv::NodeTool::RemoteDesktop), QStringLiteral("xfreerdp /v:<host>"));

    // Kept across a restart of the console.
    const QString data = ctx->datafolder;
    ctx.reset();
    ctx = testsupport::startedcontext(data);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->pingcmd, QStringLiteral("ping -c 2 -W 1 <host>"));
    ctx->pingcmd.clear();
}

// --- rules without widgets -----------------------------------------------------------------------

TEST(SettingsRules, VersionsCompareAsTuples)
{
    struct Case
    {
        const char *a, *b;
        int cmp;
    } cases[] = {
        {"7.10.0.0", "7.9.0.0", 1},  {"7.3.0.1000", "7.3.1.0", -1}, {"7.3.1.0", "7.3.1.0", 0},
        {"8.0.0.0", "7.10.0.0", 1},  {"7.1", "7.0.0.1", 0},         {"", "0.0.0.0", 0},
        {"9.5.1.0", "9.5.1.10", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(korv::compareversions(QLatin1String(c.a), QLatin1String(c.b)), c.cmp) << c.a << " " << c.b;
        // The swapped pair must give the opposite sign, which also covers both directions without
        // a second table.
        EXPECT_EQ(korv::compareversions(QLatin1String(c.b), QLatin1String(c.a)), -c.cmp) << c.b << " " << c.a;
    }
    EXPECT_EQ(korv::versionvalue(QStringLiteral("6.4.2.1")), 642001);
    EXPECT_EQ(korv::versionvalue(QStringLiteral("7.1")), 700001);
    EXPECT_EQ(korv::versionvalue(QString()), 0);
}

TEST(SettingsRules, FilterListAndWebUserLines)
{
    // The first letter picks the memo, B for index 1 and E for index 4, and is cut off. The rest
    // is kept as written, lower case and further words included. X stands for no memo, so that
    // line is dropped.
    const korv::FilterMemos memos =
        korv::parsefilterlist(QStringLiteral("Banr1381\r\nXignored\r\nEANR0985I long text"));
    EXPECT_EQ(memos[1], QStringList{QStringLiteral("anr1381")});
    EXPECT_EQ(memos[4], QStringList{QStringLiteral("ANR0985I long text")});
    korv::FilterMemos out;
    // Three characters are too few for a filter and four are enough, so just the second entry gets
    // its letter and is written.
    out[0] = QStringList{QStringLiteral("abc"), QStringLiteral("abcd")};
    EXPECT_EQ(korv::buildfilterlist(out), QStringLiteral("Aabcd"));

    const QString line = QStringLiteral("ANN") + kSep1 + QStringLiteral("pw") + kSep2 +
                         QStringLiteral("PROD01") + kSep3 + QStringLiteral("A,B");
    EXPECT_EQ(korv::copywebuser(line, QStringLiteral("BOB")),
              QStringLiteral("BOB") + kSep1 + QStringLiteral("pw") + kSep2 + QStringLiteral("PROD01") +
                  kSep3 + QStringLiteral("A,B"));
    // The name is passed with its separator, so that ANN is not found in the line of a longer name
    // starting with it. Upper and lower case differ here, and callers have to bring the name into
    // the stored form first.
    EXPECT_TRUE(korv::webuserexists({line}, QStringLiteral("ANN") + kSep1));
    EXPECT_FALSE(korv::webuserexists({line}, QStringLiteral("ann") + kSep1));
    // A currency sign could form a separator and a line break would split the entry in two.
    // Together with the tab they are refused in the password field, and a text without problems
    // yields an empty message.
    for (const QString &bad : {QStringLiteral("a\u00A4b"), QStringLiteral("a\nb"), QStringLiteral("a\tb")})
        EXPECT_FALSE(korv::webuserproblem({QStringLiteral("U"), bad, QStringLiteral("S"), {}}).isEmpty());
    EXPECT_TRUE(korv::webuserproblem(korv::parsewebuser(line)).isEmpty());
    EXPECT_EQ(korv::buildwebuser(korv::parsewebuser(line)), line);
}

TEST(SettingsRules, CheckListComboCountsAndCommaTexts)
{
    Tcomboframe_f f;
    f.fillfromlist({QStringLiteral("STANDARD"), QStringLiteral("MY DOMAIN"), QStringLiteral("PROD")});
    EXPECT_EQ(f.getcommastring(), QString());
    // Names are matched without regard to case, and one with a blank in it comes in quotes. NOSUCH
    // is not in the list and is passed over, so the count is 2. The result uses the list's own
    // spelling and puts the quotes back.
    f.checkcommastring(QStringLiteral("\"my domain\",prod,NOSUCH"));
    EXPECT_EQ(f.checkcount, 2);
    EXPECT_EQ(f.head->text(), QStringLiteral("2 selected"));
    EXPECT_EQ(f.getcommastring(), QStringLiteral("\"MY DOMAIN\",PROD"));
    // The list has three items, so index 7 lies outside it. It must read as unchecked and as an
    // empty text.
    EXPECT_FALSE(f.getchecked(7));
    EXPECT_EQ(f.item(7), QString());
}

} // namespace
