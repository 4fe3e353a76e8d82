// Start-up and shutdown against a private data folder and settings file; the logon, re-logon
// and password change dialogs against the simulated collector.
#include "core/changepw.h"
#include "core/helphints.h"
#include "wire/colrec.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/logon.h"
#include "core/newlogon.h"
#include "core/request.h"
#include "core/waitstat.h"
#include "core/startup.h"
#include "wire/trace.h"
#include "sim/collector/collector.h"
#include "sim/collector/ispserver.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/drivingui.h"
#include "tests/support/scriptedui.h"
#include "tests/support/simservers.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

using testsupport::DrivingUi;
using testsupport::ScriptedUi;

namespace {

// Drives the console's start, its shutdown and its logon dialogs, and checks what they leave in
// memory, in the data folder and in the settings file. The start-up fixture runs contexts over a
// temporary folder, while the logon fixture adds a collector service on a loopback port whose log
// is counted to prove how many requests were sent. Both share process-wide state (the collector
// table, the current collector and server, the credentials, the logon state, the settings), so
// each set-up and tear-down resets it. Message boxes and modal dialogs get their answers from a
// script that has to be queued before the call that opens them. Waits for a held reply run on a
// manual clock, moved on from the event loop.
std::unique_ptr<QSettings> registryFile()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                       QStringLiteral("Korvane_client"));
}

// A fresh console: its state and an empty settings file.
void resetConsole()
{
    // The in-memory state goes first, then the settings file; both outlive a context, so a test
    // that starts the console twice calls this in between to keep the first start from showing
    // through in the second.
    korv::resetstate();
    QSettings reg(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"));
    reg.clear();
    // Written out at once, so that a settings object opened later on the same file finds it empty.
    reg.sync();
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a check for a size above zero also proves
    // that the file exists, while an empty result cannot tell an empty file from an absent one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The assertion returns from this helper alone, which is why it is a void function; the
    // calling test is marked as failed but goes on with its next line.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

template <typename T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace

// --- start-up and shutdown -------------------------------------------------------------------

struct Startup : ::testing::Test
{
    QTemporaryDir tmp;
    // Ends with a slash, because file names are appended to it directly throughout the tests. The
    // folder itself is not made here: a test either leaves that to the start or makes it first,
    // depending on what it wants to show.
    QString data;
    ScriptedUi ui;

    void SetUp() override
    {
        // Settings left by an earlier test would change what a first start finds, for example a
        // remembered collector.
        resetConsole();
        data = tmp.path() + QStringLiteral("/profile/KORV_viewer/");
    }
    void TearDown() override { resetConsole(); }

    korv::StartOptions options() const
    {
        korv::StartOptions o;
        o.arguments = {QStringLiteral("korvane")};
        o.datafolder = data;
        // The temporary folder stands for the program's own folder and holds no help texts, so a
        // test that wants them sets another folder in its copy of the options.
        o.programfolder = tmp.path();
        o.widgetui = false;
        return o;
    }
};

TEST_F(Startup, FirstStartCreatesTheFoldersAndDefaultsAndShutdownWritesThem)
{
    {
        // The context lives in its own block, so the files below are read after it has been both
        // shut down and destroyed.
        korv::AppContext ctx(options());
        ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
        EXPECT_EQ(korv::AppContext::current(), &ctx);
        EXPECT_EQ(ctx.datafolder, data);
        for (const char *sub : {"myfiles", "tempdir"})
            EXPECT_TRUE(QFileInfo(data + QLatin1String(sub)).isDir()) << sub;
        EXPECT_EQ(ctx.savefolder, data + QStringLiteral("myfiles/"));
        for (int i = 0; i < tcolarr::userCount; ++i) {
            // An unused slot already carries the port 1955; a default port therefore does not mean
            // that the slot is taken, and inuse() has to be asked.
            EXPECT_FALSE(colarr[i].inuse()) << i;
            EXPECT_EQ(colarr[i].port(), 1955) << i;
        }
        // With nothing remembered and no collector defined, no collector is current (-2) and no
        // server is chosen (-1). Slot 0 is a real collector, so zero could not stand for "none".
        EXPECT_EQ(currentcol, -2);
        EXPECT_EQ(servernum, -1);
        EXPECT_EQ(ctx.viewopts.intv(2), 20); // history length
        // Gadgets: Booleans 16..30 true, the rest false, in every record.
        ASSERT_EQ(ctx.gadgetarr.size(), 9516);
        // 9516 bytes are 61 records of 156, so 0 and 60 are the first and the last record. The
        // Booleans are the final 32 bytes of a record: for record 60 they begin at 60 * 156 + 124
        // = 9484, and number 31 is byte 9515, the last of the whole array. Numbers 15 and 31 check
        // both edges of the true range.
        for (int g : {0, 60}) {
            const qsizetype bol = g * 156 + 124;
            EXPECT_EQ(ctx.gadgetarr[bol + 15], 0);
            EXPECT_EQ(ctx.gadgetarr[bol + 16], 1);
            EXPECT_EQ(ctx.gadgetarr[bol + 30], 1);
            EXPECT_EQ(ctx.gadgetarr[bol + 31], 0);
        }
        EXPECT_TRUE(ctx.autoverscheck);
        EXPECT_TRUE(ctx.notes.isEmpty()) << ctx.notes.join(u'\n').toStdString();

        // Put there while the console runs, so that its absence below proves that the shutdown
        // empties the folder, not the start.
        writeFile(data + QStringLiteral("tempdir/opened.txt"), "left from an editor");
        EXPECT_TRUE(ctx.shutdown().isEmpty());
        // The context object still exists here; it is the shutdown, not the destructor, that takes
        // it out as the current one.
        EXPECT_EQ(korv::AppContext::current(), nullptr);
    }
    EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat")).size(), 4956);
    EXPECT_EQ(readAll(data + QStringLiteral("winpos.dat")).size(), 6000);
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("tempdir/opened.txt")));
    // Nobody logged on: no "commandlist_.txt".
    EXPECT_TRUE(QDir(data).entryList({QStringLiteral("*list_*")}).isEmpty());
    // Opened after the shutdown, so it reads what was really stored. A "lastcollector" of -2 is
    // stored as it is and means no collector at the next start too.
    const auto reg = registryFile();
    EXPECT_EQ(reg->value(QStringLiteral("viewopts")).toByteArray().size(), 212);
    EXPECT_EQ(reg->value(QStringLiteral("lastcollector")).toInt(), -2);
    EXPECT_EQ(reg->value(QStringLiteral("myfilepath")).toString(), data + QStringLiteral("myfiles/"));
}

TEST_F(Startup, FoldersTheConsoleWritesIntoAreMadeWhenMissing)
{
    // A data folder that exists without them (a profile made by a script, or folders removed
    // by hand): the start makes them, not only the first one.
    ASSERT_TRUE(QDir().mkpath(data));
    korv::AppContext ctx(options());
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    for (const char *sub : {"myfiles", "tempdir"})
        EXPECT_TRUE(QFileInfo(data + QLatin1String(sub)).isDir()) << sub;
}

// The help texts come with the program: beside it, else in the shared data of its installation
// (".../bin/korvane" and ".../share/korvane/helphints.txt"); the copy beside the program wins.
TEST_F(Startup, HelpHintsAreReadBesideTheProgramElseFromTheInstalledShare)
{
    const QString bin = tmp.path() + QStringLiteral("/prefix/bin/");
    const QString share = tmp.path() + QStringLiteral("/prefix/share/korvane/");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(share));
    korv::StartOptions o = options();
    o.programfolder = bin;
    // Each call is a complete start with a context of its own, so the texts are looked up again in
    // whatever the two folders hold at that moment. The options are captured by reference and keep
    // the same program and data folder for all three calls.
    const auto started = [&o](const char *key) {
        korv::AppContext ctx(o);
        EXPECT_EQ(ctx.init(), korv::AppContext::Start::Ready);
        return korv::helphints().text(QString::fromLatin1(key), u"|");
    };

    // Neither folder holds the file yet: the start is still Ready, and the lookup answers with a
    // fixed text instead of an empty one.
    EXPECT_EQ(started("#006001"), QStringLiteral("No help for this item"));
    writeFile(share + QStringLiteral("helphints.txt"), "#006001\r\nInstalled text\r\n");
    EXPECT_EQ(started("#006001"), QStringLiteral("Installed text"));
    writeFile(bin + QStringLiteral("helphints.txt"), "#006001\r\nBeside the program\r\n\r\nsecond line\r\n");
    // The blank line inside the entry is kept as an empty line of text, so the separator appears
    // twice in a row: "Beside the program", nothing, "second line". The installed copy is still
    // there, which shows that the two files are not merged.
    EXPECT_EQ(started("#006001"), QStringLiteral("Beside the program||second line"));
}

TEST_F(Startup, CollectorTableFromOlderInstallations)
{
    // The single host of the registry becomes collector 0, the current one.
    registryFile()->setValue(QStringLiteral("collector"), QStringLiteral("HOST1"));
    {
        korv::AppContext ctx(options());
        ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
        EXPECT_TRUE(colarr[0].inuse());
        // The host is taken over in lower case and serves as the display name as well, since the
        // old setting holds nothing else to name the collector by.
        EXPECT_EQ(colarr[0].host(), QStringLiteral("host1"));
        EXPECT_EQ(colarr[0].name(), QStringLiteral("host1"));
        EXPECT_EQ(currentcol, 0);
        // Checked while the context is still running: the converted table is written by the start
        // itself and does not wait for a shutdown.
        EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat")).size(), 4956);
    }

    // The 180-byte form: converted, written back at once in the new form with port 1955.
    resetConsole();
    // 3780 bytes are 21 records of 180. The host is a length byte at offset 16 followed by its
    // characters from 17; for slot 3 the record starts at 540, so the length 4 goes to byte 556
    // and "col3" to 557 to 560. Slots 0 and 3 are filled with a gap between them, so a conversion
    // that packed the records together would show.
    QByteArray old(3780, '\0');
    for (int slot : {0, 3}) {
        old[slot * 180] = 1;     // in use
        old[slot * 180 + 1] = 1; // online
        const QByteArray host = "col" + QByteArray::number(slot);
        old[slot * 180 + 16] = char(host.size());
        // Replaces as many bytes as it inserts. Otherwise the array would change its size, and the
        // size is what tells the older form from the new one.
        old.replace(slot * 180 + 17, host.size(), host);
    }
    writeFile(data + QStringLiteral("colarr.dat"), old);
    {
        korv::AppContext ctx(options());
        ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
        const QByteArray now = readAll(data + QStringLiteral("colarr.dat"));
        ASSERT_EQ(now.size(), 4956);
        tcolarr back;
        // The file is decoded into a separate table instead of looking at the global one, so the
        // check covers what was written to disk and not just what is in memory.
        back.readNew(now);
        EXPECT_EQ(back[3].host(), QStringLiteral("col3"));
        for (int i = 0; i < tcolarr::userCount; ++i)
            EXPECT_EQ(back[i].port(), 1955) << i;
        EXPECT_EQ(currentcol, -2); // no "lastcollector"
    }
}

TEST_F(Startup, LastCollectorCountsOnlyForACollectorInUse)
{
    tcolarr table;
    // Slot 2 is the only one in use, so in the rows below 2 is accepted, while 5 names a free
    // slot, -1 and 25 name no slot of the table, and "x" is not a number. All four rejected values
    // end as -2, no current collector.
    table[2].setInuse(true);
    table[2].setName(u"COL2");
    ASSERT_TRUE(savecolarr(table, data + QStringLiteral("colarr.dat")).ok);
    const struct
    {
        QVariant last;
        int expected;
    } rows[] = {{2, 2}, {5, -2}, {-1, -2}, {25, -2}, {QStringLiteral("x"), -2}};
    for (const auto &row : rows) {
        // Has to come before the setting is written, as it clears the settings file; it also drops
        // the current collector that the previous row left behind.
        resetConsole();
        registryFile()->setValue(QStringLiteral("lastcollector"), row.last);
        korv::AppContext ctx(options());
        ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
        EXPECT_EQ(currentcol, row.expected) << row.last.toString().toStdString();
        // Writes the table back, so the next row again finds slot 2 in use.
        ctx.shutdown();
    }
}

TEST_F(Startup, FilesOfAWrongSizeAreKeptAsideNotConverted)
{
    // 4000 bytes is neither form: no conversion, the original kept aside, the user told.
    QDir().mkpath(data);
    // 4000 lies between the 3780 bytes of the older form and the 4956 of the new one. The first
    // byte is set so that a conversion by mistake would yield a collector in use, not an empty
    // table that looks like the default.
    QByteArray odd(4000, '\0');
    odd[0] = 1;
    writeFile(data + QStringLiteral("colarr.dat"), odd);
    writeFile(data + QStringLiteral("gadgetarr.dat"), QByteArray(100, '\1'));
    {
        korv::AppContext ctx(options());
        ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
        EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat.bad")), odd);
        // This block ends without a shutdown, so the odd file is checked as the start left it.
        // Copying it aside does not move it away: the original and the ".bad" copy exist side by
        // side.
        EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat")), odd); // not rewritten at start
        // The gadget file of 100 bytes is not used even in part: the defaults replace the whole
        // array.
        EXPECT_EQ(ctx.gadgetarr, korv::defaultgadgetarr());
        EXPECT_EQ(readAll(data + QStringLiteral("gadgetarr.dat.bad")).size(), 100);
        // One note for each of the two files.
        EXPECT_EQ(ctx.notes.size(), 2);
    }

    // A damaged older file (shorter than 3780 bytes) is the older form: its whole records are
    // taken, the original kept aside and the user told.
    resetConsole();
    // 3600 bytes hold 20 whole records of 180, one fewer than the full table. The record in slot 0
    // is written by hand in the older layout: in use, length 4 at byte 16, "old1" from byte 17.
    QByteArray cut(3600, '\0');
    cut[0] = 1; // in use
    cut[16] = 4;
    cut.replace(17, 4, "old1");
    writeFile(data + QStringLiteral("colarr.dat"), cut);
    korv::AppContext ctx(options());
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    // The ".bad" copy of the first half is replaced, so it now holds these 3600 bytes instead of
    // the earlier 4000.
    EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat.bad")), cut);
    EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat")), cut);
    EXPECT_TRUE(colarr[0].inuse());
    EXPECT_EQ(colarr[0].host(), QStringLiteral("old1"));
    EXPECT_EQ(colarr[0].port(), 1955);
    // Asks for this one note and not for a number of notes, since the gadget file from the first
    // half may add one of its own.
    EXPECT_TRUE(ctx.notes.contains(data + QStringLiteral("colarr.dat holds 3600 bytes instead of 3780")))
        << ctx.notes.join(u'|').toStdString();
}

TEST_F(Startup, HistoriesAreCutToTheirLengthAndNamedSafely)
{
    korv::AppContext ctx(options());
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    for (int i = 1; i <= 35; ++i)
        ctx.cmdhistory << QStringLiteral("q node %1").arg(i);
    ctx.selhistory << QStringLiteral("select * from nodes");

    // A bypassed logon keeps the typed name: its real histories must survive the empty ones.
    writeFile(data + QStringLiteral("commandlist_JOE.txt"), "q db\r\n");
    // Sets the name without the logged-on flag, which is the state after a bypass. The shutdown
    // saves histories by that flag and not by whether there is a name, so the 35 commands in
    // memory do not replace the file of JOE.
    korv::credentials().set(QStringLiteral("joe"), plat::Secret(u"pw"));
    ctx.shutdown();
    EXPECT_EQ(readAll(data + QStringLiteral("commandlist_JOE.txt")), QByteArray("q db\r\n"));

    // The same context object may be started again after its shutdown; the histories are then
    // filled anew.
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    for (int i = 1; i <= 35; ++i)
        ctx.cmdhistory << QStringLiteral("q node %1").arg(i);
    // With the flag set, the next shutdown does write the file. Of the 35 commands the newest 20
    // stay, the default history length, so the file runs from "q node 16" to "q node 35".
    korv::logonstate().loggedon = true;
    ctx.shutdown();
    const QStringList saved = korv::loadtextlist(data + QStringLiteral("commandlist_JOE.txt"));
    ASSERT_EQ(saved.size(), 20);
    EXPECT_EQ(saved.first(), QStringLiteral("q node 16"));
    EXPECT_EQ(saved.last(), QStringLiteral("q node 35"));
    // The last line is closed with a line end as well, in the two-character form whatever the
    // platform.
    EXPECT_TRUE(readAll(data + QStringLiteral("commandlist_JOE.txt")).endsWith("q node 35\r\n"));

    // Names become file names only when safe; an empty name has no file.
    const struct
    {
        const char16_t *admin;
        const char16_t *file;
    } names[] = {
        {u"joe", u"commandlist_JOE.txt"},
        {u"../../etc/x", u"commandlist_______ETC_X.txt"},
        {u"a\\b*c", u"commandlist_A_B_C.txt"},
        {u"  ", nullptr},
        {u"", nullptr},
    };
    for (const auto &n : names) {
        // The name is put in upper case and the characters that could form a path become
        // underscores. For "../../etc/x" the six leading characters give six underscores after the
        // one of the prefix, so the result stays a single file name inside the data folder. Blanks
        // alone count as an empty name and give an empty path, which callers have to take as "no
        // file".
        const QString file = korv::historyfile(data, u"commandlist_", QString::fromUtf16(n.admin));
        EXPECT_EQ(file, n.file ? data + QString::fromUtf16(n.file) : QString())
            << QString::fromUtf16(n.admin).toStdString();
    }
}

// Files written back whole at shutdown are not written over when they exist but could not be
// read (folders where the files should be): the failure names them and their content stays.
TEST_F(Startup, FilesThatCouldNotBeReadAreNotWrittenOver)
{
    // A folder under the file's name exists but cannot be opened as a file, which gives a read
    // failure without relying on access rights.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("winpos.dat")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("selectlist_JOE.txt")));
    writeFile(data + QStringLiteral("commandlist_JOE.txt"), "q db\r\n");
    korv::AppContext ctx(options());
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    // Called directly, as no logon dialog runs here. The command file is read although the select
    // file beside it cannot be.
    ctx.loadhistories(QStringLiteral("joe"));
    EXPECT_EQ(ctx.cmdhistory, QStringList{QStringLiteral("q db")});
    // A change in memory that must not reach the disk: one unreadable history withholds the saving
    // of both, so the command file keeps its old content even though it could have been written.
    ctx.cmdhistory << QStringLiteral("q stg");
    korv::logonstate().loggedon = true;
    korv::credentials().set(QStringLiteral("joe"), plat::Secret(u"pw"));

    ui.answer(plat::Answer::Ok); // "An error was logged in ..."
    const QString tail = QStringLiteral(
        " could not be read. Nothing is saved, so that what the data folder holds stays as it is.");
    // Two entries for three files: the window positions are one step of the shutdown and the two
    // histories together are another. Each entry begins with the name of its step, then says which
    // data it is about.
    EXPECT_EQ(ctx.shutdown(),
              (QStringList{QStringLiteral("winpos.dat: The window positions (winpos.dat)") + tail,
                           QStringLiteral("histories: The command and select histories (commandlist_JOE.txt, "
                                          "selectlist_JOE.txt)") +
                               tail}));
    EXPECT_EQ(readAll(data + QStringLiteral("commandlist_JOE.txt")), QByteArray("q db\r\n"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("winpos.dat")).isDir());
}

TEST_F(Startup, EachShutdownStepRunsWhenAnEarlierOneFails)
{
    korv::AppContext ctx(options());
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    // A folder where "colarr.dat" should go: that save fails.
    QFile::remove(data + QStringLiteral("colarr.dat"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("colarr.dat")));
    korv::logonstate().loggedon = true;
    // The logged-on flag and a name are both needed here, otherwise the histories step would have
    // nothing to write and its success could not be seen.
    korv::credentials().set(QStringLiteral("ANN"), plat::Secret(u"pw"));
    ctx.cmdhistory << QStringLiteral("q stg");
    writeFile(data + QStringLiteral("tempdir/x.txt"), "x");

    ui.answer(plat::Answer::Ok); // "An error was logged in ..."
    const QStringList failures = ctx.shutdown();
    // Exactly one failure: the steps checked below (window positions, settings, histories, the
    // temporary folder) all did their work in spite of it.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("colarr.dat")));
    EXPECT_EQ(readAll(data + QStringLiteral("winpos.dat")).size(), 6000);
    EXPECT_EQ(registryFile()->value(QStringLiteral("viewopts")).toByteArray().size(), 212);
    EXPECT_EQ(korv::loadtextlist(data + QStringLiteral("commandlist_ANN.txt")),
              QStringList{QStringLiteral("q stg")});
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("tempdir/x.txt")));
    EXPECT_TRUE(readAll(data + QStringLiteral("errorlog.txt")).contains("Finalization : colarr.dat"));
}

// The second console runs as a process of its own (the data folder is locked per process).
// This half only runs when the first one starts it.
TEST(SecondInstance, ChildIsRefusedBeforeLoadingAnything)
{
    // The parent passes its data folder through the environment. In an ordinary run of the whole
    // program the variable is not set and the test skips itself.
    const QString data = qEnvironmentVariable("KORV_TEST_SECOND_INSTANCE");
    if (data.isEmpty())
        GTEST_SKIP() << "runs as the second console of SecondInstance.FirstConsoleIsLeftAlone";
    ScriptedUi ui;
    ui.answer(plat::Answer::Ok);
    bool created = false;
    // The factory only records that it was asked. It must still be registered, so that created
    // staying false shows the refusal came before the main window and not that there was no window
    // to make.
    korv::setmainwindowfactory([&created] {
        created = true;
        return new QWidget;
    });
    korv::StartOptions o;
    o.arguments = {QStringLiteral("korvane")};
    o.datafolder = data;
    o.widgetui = false;
    // A refused start ends the program body with 1, where a normal run gives 0.
    EXPECT_EQ(korv::runconsole(o), 1);
    // The factory holds a reference to a local variable, so it is taken out before this function
    // returns.
    korv::clearwindowfactories();
    EXPECT_FALSE(created);
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("You already have one instance of the program opened"));
}

TEST_F(Startup, SecondInstanceIsRefusedAndTheFirstConsoleIsLeftAlone)
{
    korv::AppContext first(options());
    ASSERT_EQ(first.init(), korv::AppContext::Start::Ready);
    // The first round exists just to get the files of a normal shutdown onto the disk; after the
    // second start there is something that a second console could damage, with the first one
    // holding the folder.
    first.shutdown(); // files of a first run on disk
    ASSERT_EQ(first.init(), korv::AppContext::Start::Ready);
    // A start or shutdown that got past the refusal would empty this folder, so the file shows
    // whether the second console went too far.
    writeFile(data + QStringLiteral("tempdir/open-in-editor.txt"), "being edited");
    QDir dir(data);
    QMap<QString, QByteArray> before;
    QMap<QString, QDateTime> stamps;
    // Content and time stamp are both kept: rewriting a file with the same bytes would leave the
    // content equal but move the time.
    for (const QString &f : dir.entryList(QDir::Files)) {
        before[f] = readAll(data + f);
        stamps[f] = QFileInfo(data + f).lastModified();
    }

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORV_TEST_SECOND_INSTANCE"), data);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this very test program again with a filter that leaves just the child test, so both
    // consoles are built from the same code.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SecondInstance.ChildIsRefusedBeforeLoadingAnything")});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QByteArray out = second.readAll();
    EXPECT_EQ(second.exitCode(), 0) << out.toStdString();
    // The exit code alone is not enough, because a skipped test also ends with 0. The line with
    // one passed test proves that the child saw the variable and really ran its checks.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();

    EXPECT_TRUE(QFile::exists(data + QStringLiteral("tempdir/open-in-editor.txt")));
    for (const QString &f : dir.entryList(QDir::Files)) {
        ASSERT_TRUE(before.contains(f)) << "new file " << f.toStdString();
        EXPECT_EQ(readAll(data + f), before[f]) << f.toStdString();
        EXPECT_EQ(QFileInfo(data + f).lastModified(), stamps[f]) << f.toStdString();
    }
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("commandlist_.txt")));
    first.shutdown();
}

// --- logon against the simulated collector ------------------------------------------------

struct Logon : testsupport::SimCollector
{
    QTemporaryDir profile;
    // This and the next two are pointers so that the set-up can make them once the service runs
    // and the tear-down can drop them in a fixed order. The driver is built on the scripted one
    // and therefore has to go first.
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<DrivingUi> drive;
    std::unique_ptr<korv::AppContext> ctx;
    // Guards log, which the service's log callback fills and served() reads and clears.
    std::mutex logMutex;
    QStringList log;

    void SetUp() override
    {
        resetConsole();
        testsupport::SimCollector::SetUp();
        // A fatal assertion in the base set-up leaves that function only, so it has to be asked
        // for here before the service is used.
        if (HasFatalFailure())
            return;
        // Two more administrators: CARL without system privilege, BOB for re-logons.
        for (const char *cmd : {"register admin carl Carl1pass", "register admin bob Bob2pass"})
            ASSERT_EQ(call(u"C", server(), QString::fromLatin1(cmd)).retcode, 0) << cmd;
        // The service takes its log when it starts: the same collector again, with the log.
        svc.reset();
        svc = std::make_unique<sim::CollectorService>(config);
        svc->setLog([this](const QString &line) {
            std::lock_guard lock(logMutex);
            log << line;
        });
        QString error;
        ASSERT_TRUE(svc->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        // Port 0 lets the system choose a free port, so the restarted service has a new one and
        // the collector table must be pointed at it again.
        testsupport::useLoopbackCollector(svc->port());
        ui = std::make_unique<ScriptedUi>();
        drive = std::make_unique<DrivingUi>(*ui);
    }
    void TearDown() override
    {
        // Shut down while the scripted answers and the service still exist, as the shutdown may
        // show a message. The service goes after them, and the state they all share is reset last.
        if (ctx)
            ctx->shutdown();
        ctx.reset();
        stopdebuglog();
        drive.reset();
        ui.reset();
        svc.reset();
        resetConsole();
    }

    // Requests of a kind served since the last call.
    int served(const QString &key)
    {
        std::lock_guard lock(logMutex);
        // A log line counts when it starts with the key followed by a blank, so "C" does not match
        // a line that starts with a longer word. The key is escaped because it is put into a
        // pattern.
        const int n =
            int(log.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(key) + u' '))
                    .size());
        // Drops the lines of all kinds, not just those counted. A call whose result is ignored is
        // therefore a way to start counting from zero.
        log.clear();
        return n;
    }
    // A started console over a data folder of its own (the collector table as set up above).
    void startContext()
    {
        // The start loads the table from the data folder, which holds none that points at the
        // simulated service. The table is saved across init() and put back, otherwise the logons
        // would have no collector to go to.
        const tcolarr keep = colarr;
        korv::StartOptions o;
        o.arguments = {QStringLiteral("korvane")};
        o.datafolder = profile.path() + QStringLiteral("/data/");
        o.widgetui = false;
        ctx = std::make_unique<korv::AppContext>(o);
        ASSERT_EQ(ctx->init(), korv::AppContext::Start::Ready);
        colarr = keep;
    }
    void setPasswordState(const QString &admin, sim::PasswordState state)
    {
        // The name has to be given in upper case, as the callers do. The change is made inside the
        // callback, which hands back an empty result because a result is expected of it.
        svc->collector().withIsp(slot, [&](sim::IspServer &isp) {
            isp.setPasswordState(admin, state);
            return sim::IspResult();
        });
    }
    // Logs on through the dialog, as the user does.
    bool logon(Tlogon_f &dlg, const QString &user, const QString &password)
    {
        // FormShow fills in the remembered name and selects the server, so it has to run before
        // the fields are set, or it would overwrite the typed name. The handlers are called
        // directly without a modal loop, and a failed logon leaves the result at its initial
        // Rejected.
        dlg.FormShow();
        dlg.eduser->setText(user);
        dlg.edpass->setText(password);
        dlg.logonbutClick();
        return dlg.result() == QDialog::Accepted;
    }
};

TEST_F(Logon, CommandLineWithFourParametersLogsOnOnce)
{
    // The whole program body: start-up, a main window that asks for the logon and closes,
    // shutdown.
    const QString data = profile.path() + QStringLiteral("/data/");
    ASSERT_TRUE(savecolarr(colarr, data + QStringLiteral("colarr.dat")).ok);
    // Emptied after saving, so the logon can succeed only if the start reads the table back from
    // the file.
    colarr.clear();
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("tempdir")));
    writeFile(data + QStringLiteral("tempdir/old.txt"), "x");
    // The set-up may already have left requests in the log; this starts the count that must come
    // to 1 below.
    served(QStringLiteral("C"));

    korv::LogonOutcome outcome = korv::LogonOutcome::Exit;
    QString caption;
    // The timer with zero delay runs once the program's event loop does, so the logon is asked for
    // from inside a running console. Closing the window is what lets runconsole go on to its
    // shutdown and return.
    korv::setmainwindowfactory([&] {
        auto *w = new QWidget;
        QTimer::singleShot(0, w, [&, w] {
            outcome = korv::runlogon();
            caption = korv::logoncaption(QStringLiteral("Korvane 9.5"));
            w->close();
        });
        return w;
    });
    // The dialog logs on by itself; a status line means it failed.
    drive->watch(QStringLiteral("Logon"),
                 [](QDialog *d) { return !static_cast<Tlogon_f *>(d)->statlabel->text().isEmpty(); });
    korv::StartOptions o;
    // After the program name come the collector, the administrator, the password and the server.
    o.arguments = {QStringLiteral("korvane"), QStringLiteral("col1"), QStringLiteral("admin"),
                   QStringLiteral("admin"), QStringLiteral("srv1")};
    o.datafolder = data;
    o.widgetui = false;
    EXPECT_EQ(korv::runconsole(o), 0);
    korv::clearwindowfactories();

    EXPECT_EQ(drive->driven, QStringList{QStringLiteral("Logon")});
    EXPECT_EQ(outcome, korv::LogonOutcome::LoggedOn);
    // A single request of this kind: the automatic logon is not repeated by the dialog.
    EXPECT_EQ(served(QStringLiteral("C")), 1);
    // The logon state is still readable after runconsole has returned, as the shutdown does not
    // clear it.
    EXPECT_TRUE(korv::logonstate().loggedon);
    EXPECT_TRUE(korv::logonstate().systempriv);
    EXPECT_FALSE(korv::logonstate().autologon);
    EXPECT_EQ(caption, QStringLiteral("Korvane 9.5 --- admin is logged on"));
    // Shut down: files written, tempdir emptied, the selections remembered.
    EXPECT_EQ(readAll(data + QStringLiteral("colarr.dat")).size(), 4956);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("commandlist_ADMIN.txt")));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("tempdir/old.txt")));
    const auto reg = registryFile();
    EXPECT_EQ(reg->value(QStringLiteral("lastadmin")).toString(), QStringLiteral("admin"));
    // Stored as a position in the server list, not as a name: 0 is the first server.
    EXPECT_EQ(reg->value(QStringLiteral("lastlogonserver")).toInt(), 0);
}

TEST_F(Logon, BypassGivesLimitedAccessAndExitEndsTheConsole)
{
    ui->answer(plat::Answer::Ok); // the dialog, left with "Bypass logon"
    ui->answer(plat::Answer::Ok); // the limited-access notice
    // An accepted dialog does not by itself mean a logon. With the logged-on flag still false,
    // runlogon reports a bypass and shows the notice.
    EXPECT_EQ(korv::runlogon(), korv::LogonOutcome::Bypassed);
    ASSERT_EQ(ui->count(), 2);
    EXPECT_EQ(ui->shown()[1].caption, QStringLiteral("Information"));
    EXPECT_EQ(ui->shown()[1].text, QString::fromUtf16(korv::kLimitedAccess));
    EXPECT_EQ(korv::logoncaption(QStringLiteral("Korvane 9.5")),
              QStringLiteral("Korvane 9.5 --- no logon, limited access"));

    ui->answer(plat::Answer::Cancel); // "Exit program"
    EXPECT_EQ(korv::runlogon(), korv::LogonOutcome::Exit);
}

TEST_F(Logon, SuccessSetsPrivilegeAndLoadsTheHistories)
{
    startContext();
    // Written before the logon and after the start, so it can be loaded only by the logon itself.
    korv::savetextlist(ctx->datafolder + QStringLiteral("commandlist_CARL.txt"), {QStringLiteral("q sess")});
    {
        Tlogon_f dlg;
        ASSERT_TRUE(logon(dlg, QStringLiteral("carl"), QStringLiteral("Carl1pass")));
        EXPECT_EQ(served(QStringLiteral("C")), 1);
    }
    EXPECT_TRUE(korv::logonstate().loggedon);
    EXPECT_FALSE(korv::logonstate().systempriv); // system_priv "No"
    EXPECT_EQ(ctx->cmdhistory, QStringList{QStringLiteral("q sess")});
    EXPECT_EQ(korv::credentials().admin(), QStringLiteral("carl"));

    // Empty fields send nothing.
    Tlogon_f again;
    again.FormShow();
    again.eduser->setText(QStringLiteral("admin"));
    // First a name without a password, then a password without a name. The count over both must be
    // zero.
    again.edpass->clear();
    again.logonbutClick();
    again.eduser->clear();
    again.edpass->setText(QStringLiteral("admin"));
    again.logonbutClick();
    EXPECT_EQ(served(QStringLiteral("C")), 0);
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(Logon, FailedLogonsTellWhyOnTheStatusLine)
{
    // Locks BOB for the row that expects the locked message. His password is right there, so the
    // lock alone makes the logon fail.
    ASSERT_EQ(call(u"C", server(), u"lock admin bob").retcode, 0);
    const struct
    {
        const char16_t *user;
        const char16_t *password;
        std::optional<sim::PasswordState> state;
        const char16_t *dialog; // what handlerc opens first (declined)
        const char16_t *status;
    } rows[] = {
        {u"admin", u"wrong", {}, u"New logon", u"Invalid password"},
        {u"nobody", u"x", {}, u"New logon", u"The server does not recognize this administrator"},
        // The quote is doubled in the select, so the name is simply unknown.
        {u"o'hara", u"x", {}, u"New logon", u"The server does not recognize this administrator"},
        {u"bob", u"Bob2pass", {}, u"Error", u"The administrator is locked"},
        {u"carl", u"Carl1pass", sim::PasswordState::Expired, u"Change password",
         u"Password has expired and must be updated"},
    };
    for (const auto &row : rows) {
        const QString user = QString::fromUtf16(row.user);
        if (row.state)
            setPasswordState(user.toUpper(), *row.state);
        // Each failing logon opens one further dialog, which has to be answered or the call would
        // find nothing in the script. Declining it leaves the first return code standing, and that
        // code decides the status line.
        ui->answer(plat::Answer::Cancel);
        Tlogon_f dlg;
        EXPECT_FALSE(logon(dlg, user, QString::fromUtf16(row.password))) << user.toStdString();
        // The last thing shown is the dialog or message that the return code led to: a wrong
        // password or unknown name asks for a new logon, an expired password for a change, and a
        // lock just shows an error.
        EXPECT_EQ(ui->shown().back().caption, QString::fromUtf16(row.dialog)) << user.toStdString();
        EXPECT_EQ(dlg.statlabel->text(), QString::fromUtf16(row.status)) << user.toStdString();
        EXPECT_FALSE(korv::logonstate().loggedon);
    }

    // The select of a name with a quote stays one select.
    EXPECT_EQ(korv::logonselect(QStringLiteral("o'hara")).text,
              QStringLiteral("select system_priv from admins where admin_name='O''HARA'"));

    // The codes the simulated collector cannot be made to give.
    const struct
    {
        int rc;
        const char16_t *text;
    } codes[] = {
        {0, u"No connection to the ISP server or the attempt was aborted"},
        {52, u"Password has expired and must be updated"},
        {53, u"The server does not recognize this administrator"},
        {57, u"Session security=strict is specified, but does not work"},
        {61, u"The administrator is locked"},
        {109, u"There is a bad option in dsm.opt"},
        {137, u"Invalid password"},
        {610, u"The collector is missing a file, run the collector installation once more"},
        {9994, u"The collector and this viewer are at different version levels"},
        {9995, u"The selected server is unknown to the collector"},
        {9999, u"No connection to the ISP server"},
        {-1, u"Logon unsuccessful, return code = -1"},
        {3, u"Logon unsuccessful, return code = 3"},
    };
    // Codes without a text of their own, here -1 and 3, fall back to a line that carries the
    // number. Zero also has a text: it is shown when no logon took place although no error code
    // came back.
    for (const auto &c : codes)
        EXPECT_EQ(korv::logonstatustext(c.rc), QString::fromUtf16(c.text)) << c.rc;
}

namespace {

// A click as the window system delivers it: a window that a modal dialog blocks does not get
// it, as it does not for the user.
void userclick(QAbstractButton *button)
{
    QWidget *top = button->window();
    // The click is sent to the native window and not to the button, so the blocking by a modal
    // dialog applies. That needs the position in the window's coordinates, and a window that has
    // been shown, since before that it may have no native handle.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

Twaitstat_f *shownwait()
{
    // Wait windows that exist but are hidden do not count, so a null result means that no wait is
    // visible to the user.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *stat = qobject_cast<Twaitstat_f *>(w); stat && stat->isVisible())
            return stat;
    return nullptr;
}

// The console on a manual clock that a wait of the request routine moves on a second at a time
// until its wait window shows; then act runs, and the clock goes on until the wait is over (at
// most 150 seconds).
class WaitDriver
{
public:
    // The clock is installed for the whole process; the destructor takes it out again, so no later
    // code is left with a pointer into a destroyed driver.
    WaitDriver() { korv::setClock(&clock); }
    ~WaitDriver() { korv::setClock(nullptr); }

    // Has to be called before the click that starts the wait, because that click does not return
    // until the wait is over. The steps are queued as timers and run in the event loop of the wait
    // itself. One call serves one wait: it sets a new act and a new allowance of 150 seconds.
    void whenwaiting(std::function<void(Twaitstat_f *)> act)
    {
        m_act = std::move(act);
        m_left = 150;
        QTimer::singleShot(0, &m_context, [this] { step(); });
    }
    // Seconds of the clock from the last act to now.
    int secondssinceact() const { return int(m_actedat.secsTo(clock.now())); }

    korv::ManualClock clock;
    // Lets a wait that did not end go on to its end.
    std::function<void()> onstuck;

private:
    // One round: until the act has run, look for the wait window and act when it shows; afterwards
    // stop as soon as the window is gone. Otherwise move the clock a second and queue the next
    // round. If the act comes at second 5, that round still moves the clock to 6; a wait that ends
    // at once is found gone in the next round and counts as 1 second.
    void step()
    {
        if (m_act) {
            if (Twaitstat_f *w = shownwait()) {
                m_actedat = clock.now();
                // The act is taken out before it is called, so it runs once even if the click
                // inside it lets another round in.
                std::exchange(m_act, nullptr)(w);
            }
        } else if (!shownwait()) {
            return;
        }
        // Seconds spent before the window shows count as well. After 150 of them the test is
        // marked as failed and no further round is queued.
        if (m_left-- > 0) {
            clock.advance(1000);
            QTimer::singleShot(0, &m_context, [this] { step(); });
            return;
        }
        ADD_FAILURE() << "the wait went on for 150 seconds";
        // Without this the nested wait would have nothing left to end it, as the clock stands
        // still from here on, and the test program would hang instead of reporting the failure.
        if (onstuck)
            std::exchange(onstuck, nullptr)();
    }

    QObject m_context; // steps still queued when the driver goes are dropped
    std::function<void(Twaitstat_f *)> m_act;
    // Clock time of the act. The clock stops when the window is gone, so the distance from here to
    // the present reading is how long the wait outlived the act.
    QDateTime m_actedat;
    int m_left = 0;
};

} // namespace

// The logon's select waits for a reply that does not come. The wait window over the logon
// dialog takes a click on "Cancel wait" (its "Logon" cannot be pressed again meanwhile); "Exit
// program" ends the wait at once and the console, whatever the reply says later.
TEST_F(Logon, TheLogonWaitIsCancelledOrEndedByExit)
{
    WaitDriver waits;
    std::shared_ptr<sim::HoldGate> gate;
    // Releasing the held request gives the wait its reply, which ends it in the ordinary way. The
    // gate is empty until the dialog's handler sets it.
    waits.onstuck = [&] {
        if (gate)
            gate->release();
    };
    QString status;
    bool openafter = false;
    bool logonwhilewaiting = true;
    bool logonafter = false;
    int cancelseconds = -1;
    drive->drive(QStringLiteral("Logon"), [&](QDialog *d) {
        auto *dlg = static_cast<Tlogon_f *>(d);
        // The server list is not filled yet, so nothing is pressed and the answer is false; the
        // fields are set once there is a server to log on to.
        if (dlg->servselect->count() == 0)
            return false;
        dlg->eduser->setText(QStringLiteral("admin"));
        dlg->edpass->setText(QStringLiteral("admin"));

        // Held before "Logon" is pressed, so the reply cannot arrive ahead of the wait window.
        gate = svc->hold(u'C');
        waits.whenwaiting([&, dlg](Twaitstat_f *w) {
            // "Logon" is not pressed again into its own wait.
            logonwhilewaiting = dlg->logonbut->isEnabled();
            userclick(w->canwaitbut);
        });
        userclick(dlg->logonbut); // back once the wait is over
        // Read before the second wait, which overwrites the time of the last act.
        cancelseconds = waits.secondssinceact();
        status = dlg->statlabel->text();
        openafter = dlg->isVisible();
        logonafter = dlg->logonbut->isEnabled();
        // Lets the first request go before a new hold is set up, so that the second gate concerns
        // the second logon alone.
        gate->release();

        gate = svc->hold(u'C');
        // "Exit program" while the logon waits (whether or not the held request has reached the
        // server yet: the wait is the dialog's either way).
        waits.whenwaiting([dlg](Twaitstat_f *) { userclick(dlg->Cancelbut); });
        userclick(dlg->logonbut);
        return true;
    });
    EXPECT_EQ(korv::runlogon(), korv::LogonOutcome::Exit);

    EXPECT_EQ(drive->driven, QStringList{QStringLiteral("Logon")});
    EXPECT_TRUE(openafter);
    EXPECT_FALSE(logonwhilewaiting);
    EXPECT_TRUE(logonafter);
    // A cancelled wait gives code 9992, which has no text of its own and so shows the general line
    // with the number.
    EXPECT_EQ(status, QStringLiteral("Logon unsuccessful, return code = 9992"));
    // Each wait ended within a tick or two, without the question after 100 seconds.
    EXPECT_LE(cancelseconds, 2);
    EXPECT_LE(waits.secondssinceact(), 2);
    // The dialogs that the driver handles are not counted among the scripted ones, so zero means
    // that no message or question came up besides them.
    EXPECT_EQ(ui->count(), 0);
    EXPECT_EQ(shownwait(), nullptr);

    // The reply that comes after "Exit program" logs nobody on.
    ASSERT_TRUE(gate);
    gate->release();
    // Gives a late reply the chance to be handled; without it the check below would pass merely
    // because nothing had been processed yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(korv::logonstate().loggedon);
}

// The re-logon dialog's own select shows its wait window; "Cancel" pressed meanwhile ends the
// wait at once, and the credentials of before stay.
TEST_F(Logon, ReLogonCancelledWhileItWaitsKeepsTheCredentialsOfBefore)
{
    // Makes the request routine open the real dialogs when the server refuses a password, which is
    // how "New logon" comes up here without being called.
    korv::installlogondialogs();
    WaitDriver waits;
    int relogons = 0;
    korv::setrelogonhandler([&](const QString &) { ++relogons; });
    // Takes the handler out on leaving the function, also when an assertion leaves early, because
    // the handler refers to a local counter.
    struct NoHandler
    {
        ~NoHandler() { korv::setrelogonhandler(nullptr); }
    } nohandler;
    korv::credentials().set(QStringLiteral("admin"), plat::Secret(u"stale"));
    std::shared_ptr<sim::HoldGate> gate;
    waits.onstuck = [&] {
        if (gate)
            gate->release();
    };
    drive->drive(QStringLiteral("New logon"), [&](QDialog *d) {
        auto *dlg = static_cast<Tnewlogon_f *>(d);
        dlg->adm->setText(QStringLiteral("bob"));
        dlg->pw->setText(QStringLiteral("Bob2pass"));
        // Held only now: the first request of testcmd has already been refused, which opened this
        // dialog. A hold set earlier would have caught that request instead of the dialog's own
        // select.
        gate = svc->hold(u'C');
        waits.whenwaiting([&, dlg](Twaitstat_f *) {
            // Makes sure that the select has reached the server before "Cancel", so the release
            // below really yields a late reply.
            EXPECT_TRUE(gate->waitArrived());
            userclick(dlg->cancelbut);
        });
        userclick(dlg->okbut);
    });
    plat::StringGrid grid;
    int rc = 0;
    testcmd(u'C', QStringLiteral("q status"), {}, {}, {}, server(), korv::Receiver::of(grid), 0, rc, nullptr,
            0);
    // The caller gets the refusal of its own request, 137 for an invalid password, since no new
    // logon replaced it.
    EXPECT_EQ(rc, 137);
    EXPECT_EQ(drive->driven, QStringList{QStringLiteral("New logon")});
    EXPECT_LE(waits.secondssinceact(), 2);
    EXPECT_EQ(ui->count(), 0);

    ASSERT_TRUE(gate);
    gate->release();
    QCoreApplication::processEvents();
    // Checked after the late reply: although the held select was for valid credentials, it neither
    // reports a re-logon nor puts bob in place of admin.
    EXPECT_EQ(relogons, 0);
    EXPECT_EQ(korv::credentials().admin(), QStringLiteral("admin"));
    EXPECT_EQ(korv::credentials().snapshot().password.view(), QStringLiteral("stale"));
}

TEST_F(Logon, RememberedSelectionsAndTheirLimits)
{
    // The names come after SRV1 in the list, so the positions used in the rows are 0 for SRV1, 1
    // for SRV2 and 2 for SRV3.
    for (const QString &name : {QStringLiteral("SRV2"), QStringLiteral("SRV3")})
        ASSERT_GE(testsupport::defineserver(svc->collector(), servarr.row(0), name, 810,
                                            name.toLower() + QStringLiteral(".example.net")),
                  0);
    const QStringList three{QStringLiteral("col1"), QStringLiteral("admin"), QStringLiteral("admin")};
    const struct
    {
        QStringList params;
        // A position in the list of three servers. 1 gives SRV2; 5 is past the end and falls back
        // to the first. A fourth parameter is matched without regard to case, so "srv3" finds SRV3
        // and outranks the remembered 1.
        int lastserver;
        const char16_t *server;
    } rows[] = {
        {{}, 1, u"SRV2"},
        {{}, 5, u"SRV1"}, // servers were removed since
        {{QStringLiteral("col1")}, 2, u"SRV3"},
        {three, 1, u"SRV2"},
        // Parameter 4 names the server, whatever was remembered; an unknown name keeps the first.
        {three + QStringList{QStringLiteral("srv3")}, 1, u"SRV3"},
        {three + QStringList{QStringLiteral("none")}, 2, u"SRV1"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.params.join(u' ').toStdString());
        {
            // Lives in a block of its own, so the values are stored before the dialog reads them.
            const auto reg = registryFile();
            reg->setValue(QStringLiteral("lastadmin"), QStringLiteral("carl"));
            // No valid position, so the dialog has to fall back to the first collector.
            reg->setValue(QStringLiteral("lastlogoncollector"), -4);
            reg->setValue(QStringLiteral("lastlogonserver"), row.lastserver);
        }
        Tlogon_f dlg(row.params);
        dlg.FormShow();
        EXPECT_EQ(dlg.colselect->currentIndex(), 0);
        EXPECT_EQ(dlg.servselect->count(), 3);
        EXPECT_EQ(dlg.servselect->currentText(), QString::fromUtf16(row.server));
        // The name field shows the remembered administrator in each row, also in those whose
        // parameters name another one.
        EXPECT_EQ(dlg.eduser->text(), QStringLiteral("carl"));
    }

    Tlogon_f dlg;
    dlg.FormShow();
    dlg.servselect->setCurrentIndex(1);
    dlg.bypassbutClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(korv::logonstate().loggedon);
    // A bypass remembers the selections too, although nobody logged on; -4 from the last row has
    // become the valid position 0.
    EXPECT_EQ(registryFile()->value(QStringLiteral("lastlogonserver")).toInt(), 1);
    EXPECT_EQ(registryFile()->value(QStringLiteral("lastlogoncollector")).toInt(), 0);
}

TEST_F(Logon, ReLogonSwitchesTheHistories)
{
    startContext();
    const QString folder = ctx->datafolder;
    korv::savetextlist(folder + QStringLiteral("commandlist_BOB.txt"), {QStringLiteral("q db")});
    korv::savetextlist(folder + QStringLiteral("selectlist_BOB.txt"), {QStringLiteral("select * from db")});
    {
        Tlogon_f dlg;
        ASSERT_TRUE(logon(dlg, QStringLiteral("carl"), QStringLiteral("Carl1pass")));
    }
    // Changed after the logon, so these lists exist in memory alone and must be saved under CARL
    // before those of BOB take their place.
    ctx->cmdhistory = QStringList{QStringLiteral("q node"), QStringLiteral("q stg")};
    ctx->selhistory = QStringList{QStringLiteral("select * from nodes")};

    Tnewlogon_f dlg(QStringLiteral("The password for this administrator is not valid : CARL"), server(), 0);
    EXPECT_EQ(dlg.oldadmin, QStringLiteral("carl"));
    // A wrong password keeps the dialog open and says so.
    dlg.adm->setText(QStringLiteral("bob"));
    dlg.pw->setText(QStringLiteral("nope"));
    dlg.okbutClick();
    // The message names the administrator just typed, in the spelling typed, and no longer the one
    // the dialog was opened for.
    EXPECT_EQ(dlg.msg1->text(), QStringLiteral("The password for this administrator is not valid : bob"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ctx->cmdhistory.size(), 2); // nothing switched yet

    dlg.pw->setText(QStringLiteral("Bob2pass"));
    dlg.okbutClick();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Saving under the old name has to come before loading the new lists; the other way round,
    // BOB's commands would end up in CARL's file.
    EXPECT_EQ(korv::loadtextlist(folder + QStringLiteral("commandlist_CARL.txt")),
              (QStringList{QStringLiteral("q node"), QStringLiteral("q stg")}));
    EXPECT_EQ(korv::loadtextlist(folder + QStringLiteral("selectlist_CARL.txt")),
              QStringList{QStringLiteral("select * from nodes")});
    EXPECT_EQ(ctx->cmdhistory, QStringList{QStringLiteral("q db")});
    EXPECT_EQ(ctx->selhistory, QStringList{QStringLiteral("select * from db")});
    EXPECT_EQ(korv::credentials().admin(), QStringLiteral("bob"));
    EXPECT_FALSE(korv::logonstate().systempriv);

    // Cancel after a failed try restores the credentials of before.
    Tnewlogon_f back(QString(), server(), 0);
    back.adm->setText(QStringLiteral("nobody"));
    back.pw->setText(QStringLiteral("x"));
    back.okbutClick();
    // A try puts the typed name into the shared credentials even when it fails, so the dialog must
    // remember what was there before; cancelling puts back both name and password.
    EXPECT_EQ(korv::credentials().admin(), QStringLiteral("nobody"));
    back.cancelbut->click();
    EXPECT_EQ(korv::credentials().admin(), QStringLiteral("bob"));
    EXPECT_EQ(korv::credentials().snapshot().password.view(), QStringLiteral("Bob2pass"));
}

TEST_F(Logon, NewPasswordIsCheckedBeforeItIsSent)
{
    const struct
    {
        // The first row differs in one character. The second has equal but empty fields, so it
        // passes the comparison and is stopped by the check for an empty password. The others are
        // equal and not empty, each with one character that is not allowed: blank, single quote,
        // double quote, tab.
        const char16_t *pw1;
        const char16_t *pw2;
        const char16_t *message;
    } rows[] = {
        {u"Abc123", u"Abc124", u"The two passwords are not the same"},
        {u"", u"", u"Enter the new password"},
        {u"two words", u"two words", u"The password cannot hold blanks, quotes or control characters"},
        {u"it's", u"it's", u"The password cannot hold blanks, quotes or control characters"},
        {u"a\"b", u"a\"b", u"The password cannot hold blanks, quotes or control characters"},
        {u"tab\there", u"tab\there", u"The password cannot hold blanks, quotes or control characters"},
    };
    korv::credentials().set(QStringLiteral("carl"), plat::Secret(u"Carl1pass"));
    for (const auto &row : rows) {
        Tchangepw_f dlg(server(), QStringLiteral("carl"), 0);
        dlg.pw1->setText(QString::fromUtf16(row.pw1));
        dlg.pw2->setText(QString::fromUtf16(row.pw2));
        dlg.okbutClick();
        EXPECT_EQ(dlg.msglabel->toPlainText(), QString::fromUtf16(row.message))
            << QString::fromUtf16(row.pw1).toStdString();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    // Zero over all rows together: each was turned down in the dialog, before a request was made.
    EXPECT_EQ(served(QStringLiteral("Q/D")), 0);

    setPasswordState(QStringLiteral("CARL"), sim::PasswordState::Expired);
    Tchangepw_f dlg(server(), QStringLiteral("carl"), 0);
    EXPECT_TRUE(dlg.Memo1->toPlainText().endsWith(QStringLiteral("and click \"Change\"")));
    dlg.pw1->setText(QStringLiteral("Carl9new"));
    dlg.pw2->setText(QStringLiteral("Carl9new"));
    dlg.okbutClick();
    EXPECT_EQ(served(QStringLiteral("Q/D")), 1);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // The dialog hands the new password back in this field for its caller to use.
    EXPECT_EQ(dlg.newpasswd.view(), QStringLiteral("Carl9new"));
    // A request under the new password shows that the server has taken it and that the expired
    // state no longer stops the administrator.
    EXPECT_EQ(call(u"C", server(), u"q status", {}, {}, {}, u"carl", u"Carl9new").retcode, 0);
}

TEST_F(Logon, PasswordsNeverReachAFile)
{
    const QString p1 = QStringLiteral("Carl1pass"), p2 = QStringLiteral("Bob2pass"),
                  p3 = QStringLiteral("Bob3Fresh");
    startContext();
    // Started before the first logon, so the trace covers every password used below.
    ASSERT_TRUE(startdebuglog(ctx->datafolder));
    korv::installlogondialogs();

    // Logon.
    {
        Tlogon_f dlg;
        ASSERT_TRUE(logon(dlg, QStringLiteral("carl"), p1));
    }
    ctx->cmdhistory << QStringLiteral("q node");

    // A request refused for a wrong password: the re-logon dialog, then the request again.
    korv::credentials().setPassword(plat::Secret(u"stale"));
    drive->drive(QStringLiteral("New logon"), [&](QDialog *d) {
        auto *dlg = static_cast<Tnewlogon_f *>(d);
        dlg->adm->setText(QStringLiteral("bob"));
        dlg->pw->setText(p2);
        dlg->okbut->click();
    });
    plat::StringGrid grid;
    // A value the request would not give by itself, so the 0 checked below must have been set by
    // the call.
    int rc = -5;
    testcmd(u'C', QStringLiteral("q status"), {}, {}, {}, server(), korv::Receiver::of(grid), 0, rc, nullptr,
            0);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(korv::credentials().admin(), QStringLiteral("bob"));

    // An expired password: the change dialog, then the request again under the new one.
    setPasswordState(QStringLiteral("BOB"), sim::PasswordState::Expired);
    drive->drive(QStringLiteral("Change password"), [&](QDialog *d) {
        auto *dlg = static_cast<Tchangepw_f *>(d);
        dlg->pw1->setText(p3);
        dlg->pw2->setText(p3);
        dlg->okbut->click();
    });
    rc = -5;
    testcmd(u'C', QStringLiteral("q status"), {}, {}, {}, server(), korv::Receiver::of(grid), 0, rc, nullptr,
            0);
    EXPECT_EQ(rc, 0);
    // Nothing left over: both dialogs were opened and handled, so the two repeated requests did go
    // through them.
    EXPECT_EQ(drive->pending(), 0);
    EXPECT_EQ(drive->driven, (QStringList{QStringLiteral("New logon"), QStringLiteral("Change password")}));
    EXPECT_EQ(korv::credentials().snapshot().password.view(), p3);

    const QString data = ctx->datafolder;
    EXPECT_TRUE(ctx->shutdown().isEmpty());
    ctx.reset();
    // Closed before it is read, and after the shutdown, so that what the shutdown traces is
    // searched as well.
    stopdebuglog();
    const QByteArray trace = readAll(data + QStringLiteral("KORV_viewer.log"));
    // Without the password change in the trace, finding no password there would prove nothing.
    EXPECT_TRUE(trace.contains("upd adm")) << "the trace saw the change";

    QStringList files;
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The settings file lies outside the data folder, so the search through the folder does not
    // meet it.
    files << registryFile()->fileName();
    // Guards against a search over too few files, which would pass without having looked at much.
    EXPECT_GE(files.size(), 6);
    for (const QString &f : files) {
        const QByteArray bytes = readAll(f);
        for (const QString &p : {p1, p2, p3}) {
            EXPECT_FALSE(bytes.contains(p.toLatin1())) << f.toStdString() << " holds " << p.toStdString();
            // The same password as two bytes per character, the form in which a Unicode string
            // lies in memory: "Bob2pass" is then 16 bytes. A search for the plain bytes would not
            // find it in a file written that way.
            const QByteArray wide(reinterpret_cast<const char *>(p.utf16()), p.size() * 2);
            EXPECT_FALSE(bytes.contains(wide)) << f.toStdString() << " holds " << p.toStdString();
        }
    }
}
