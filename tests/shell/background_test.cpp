// The background message feed, the gadget panel with its configuration, the favorites and the
// about box: the rules without widgets as tables, and the windows against the simulated
// collector with its demo data.
#include "core/startup.h"
#include "display/chart.h"
#include "display/msglines.h"
#include "shell/background.h"
#include "shell/favorites.h"
#include "shell/gadgetcontrol.h"
#include "shell/gadgets.h"
#include "shell/mainform.h"
#include "shell/statuspass.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "tests/support/startedcontext.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
#include "wire/utils.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using korv::defaultgadgetarr;
using korv::kGadgetArrSize;
using korv::kGadgetCount;
using korv::kGadgetRecSize;

// --- rules ---------------------------------------------------------------------------------

TEST(FeedRules, ColoursByModeSeverityAndMarker)
{
    // The first character of a line is its marker, and the severity is the last letter of the
    // message number. The same ANR1401E gives 1 in mode 1, where the letter decides, but 4 in mode
    // 3, where the B in front does. The mode 7 line has a server name before the date, so the
    // letter cannot be read at a fixed column.
    const struct
    {
        int mode;
        const char *line;
        int colour;
    } cases[] = {
        // Modes 1, 2 and 7: the severity letter first, then the marker.
        {1, "A12/01/2024 10:00:00 ANR1401E Mount failed.", 1},
        {2, "A12/01/2024 10:00:00 ANR9999S Database page.", 3},
        {7, "APROD01 12/01/2024 10:00:00 ANR2121W Tape.", 2},
        {1, "C12/01/2024 10:00:00 ANR0987I Process ended.", 5},
        {1, "A12/01/2024 10:00:00 ANR0987I Process ended.", 11},
        // Modes 3 and 4: the marker only.
        {3, "B12/01/2024 10:00:00 ANR1401E Mount failed.", 4},
        {4, "E12/01/2024 10:00:00 ANR1401E Mount failed.", 7},
        {4, "D12/01/2024 10:00:00 ANR0987I Process ended.", 6},
        // Modes 5 and 6: H, J and K; without a message number dark grey.
        {5, "H12/01/2024 10:00:00 ANR2507I Schedule completed.", 8},
        {6, "J12/01/2024 10:00:00 ANR2578W Schedule missed.", 9},
        {6, "K12/01/2024 10:00:00 ANR2579E Schedule failed.", 10},
        {5, "A12/01/2024 10:00:00 ANR2579E Schedule failed.", 11},
        {6, "H no number here", 0},
        {1, "A no number here", 11},
    };
    // The trace puts the feed line into a failure's output; without it two rows of one mode could
    // not be told apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(korv::feedcolour(c.mode, QString::fromLatin1(c.line)), c.colour);
    }
}

TEST(FeedRules, RequestsOfTheModes)
{
    // Mode 0 shows the logo, so it has no request; the caller has to look at none before it uses
    // the other fields.
    EXPECT_TRUE(korv::feedrequest(0, QStringLiteral("PROD01")).none);
    // Modes 3 and 4 share the letter Q and differ in p3 alone: a server name, or an empty text for
    // no particular server. Modes 6 and 7 share Y in the same way, told apart by "S" and "E". A
    // change to p3 can therefore turn one mode into another without an error.
    const struct
    {
        int mode;
        char16_t sub;
        const char *p3;
    } cases[] = {{1, u'J', ""},       {2, u'K', ""},  {3, u'Q', "PROD01"}, {4, u'Q', ""},
                 {5, u'V', "PROD01"}, {6, u'Y', "S"}, {7, u'Y', "E"}};
    for (const auto &c : cases) {
        const korv::FeedRequest r = korv::feedrequest(c.mode, QStringLiteral("PROD01"));
        EXPECT_FALSE(r.none);
        EXPECT_EQ(r.sub, QChar(c.sub)) << c.mode;
        EXPECT_EQ(r.p3, QString::fromLatin1(c.p3)) << c.mode;
    }
}

TEST(FeedRules, RepliesAppendAndKeepTheNewestHundredLines)
{
    korv::MsgLineModel list(korv::MsgLineModel::Kind::Message);
    // applyfeed changes this id as well as the list, so a caller keeps the two together and hands
    // both back with the next reply.
    qint64 id = 0;
    // No separator: nothing changes.
    EXPECT_FALSE(korv::applyfeed(list, id, QByteArray("17")));
    EXPECT_EQ(id, 0);
    // A reply is the newest message id, the byte 7 and then the lines, each ended by CR and LF.
    // Twenty more lines than the list keeps are put in to make it overflow.
    QByteArray reply = "120\x07";
    for (int i = 0; i < 120; ++i)
        reply += "A12/01/2024 10:00:00 ANR0406I Session " + QByteArray::number(i) + " started.\r\n";
    EXPECT_TRUE(korv::applyfeed(list, id, reply));
    EXPECT_EQ(id, 120);
    // 120 lines less the 100 kept leaves out sessions 0 to 19, so session 20 is now the oldest, at
    // index 0.
    ASSERT_EQ(list.count(), korv::kFeedLines);
    EXPECT_TRUE(list.line(0).contains(QStringLiteral("Session 20 ")));
    // Five characters or fewer after the separator are no lines, but the id is taken.
    EXPECT_TRUE(korv::applyfeed(list, id, QByteArray("121\x07\r\n")));
    // What follows the separator here is a bare line end of two characters: the id moves from 120
    // to 121 while the hundred lines stay as they were.
    EXPECT_EQ(id, 121);
    EXPECT_EQ(list.count(), korv::kFeedLines);
}

TEST(FeedRules, LinesComeInTimeOrderAcrossServers)
{
    korv::MsgLineModel list(korv::MsgLineModel::Kind::Message);
    // In the replies below the id and its separator stand in a literal of their own. A hex escape
    // takes in as many hex digits as follow it, so "\x07A12" in one literal would swallow the A
    // and the 12 of the first line.
    qint64 id = 0;
    // The collector sends each server's lines together.
    ASSERT_TRUE(korv::applyfeed(list, id,
                                "4\x07"
                                "A12/01/2024 10:00:00              ANR0406I one (SERVER: PROD01)\r\n"
                                "A12/01/2024 10:20:00              ANR0406I three (SERVER: PROD01)\r\n"
                                "A12/01/2024 10:10:00              ANR0406I two (SERVER: PROD02)\r\n"
                                "Aa line without a time here (SERVER: PROD02)\r\n"
                                "A12/01/2024 10:30:00              ANR0406I four (SERVER: PROD02)"));
    // Reduces the list to one word per line, the third from the end: the last two are "(SERVER:"
    // and the name with its bracket, so "ANR0406I one (SERVER: PROD01)" gives "one". The line
    // without a time gives "here".
    auto order = [&list] {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.line(i).section(u' ', -3, -3);
        return out.join(u' ');
    };
    // The line without a time stays behind the line it came after.
    EXPECT_EQ(order(), QStringLiteral("one two here three four"));
    // A server that reports late: its line goes among the shown ones; the newest stays last.
    ASSERT_TRUE(korv::applyfeed(list, id,
                                "6\x07"
                                "A12/01/2024 10:40:00              ANR0406I six (SERVER: PROD01)\r\n"
                                "A12/01/2024 10:25:00              ANR0406I five (SERVER: DR01)"));
    // 10:25 goes between three at 10:20 and four at 10:30, although both were shown before it
    // arrived. The timeless line still follows two, so a later merge does not tear it from its
    // neighbour.
    EXPECT_EQ(order(), QStringLiteral("one two here three five four six"));
    EXPECT_EQ(id, 6);
}

// The contrast ratio of two colours as the accessibility guidelines define it.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance, from 0 for black to 1 for white. Each channel is made linear before the
    // weights are applied, because the stored values are gamma coded and a plain average would
    // misjudge dark colours.
    auto lum = [](const QColor &c) {
        auto ch = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
    };
    // The lighter colour goes on top, so the order of the arguments does not matter. The result
    // runs from 1 for equal colours to 21 for black on white: 1.05 divided by 0.05.
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(FeedRules, EveryColourMeaningIsReadableOnTheFeed)
{
    // The viewer options' eleven message colours and the dark grey of schedule lines without a
    // number, on the default mid grey and on three backgrounds a user may choose. Each keeps
    // its hue (colours with a hue) and reads at 4.5:1 or better.
    const tviewopts defaults;
    for (const uint32_t back : {0x808080u, 0x000000u, 0xFFFFFFu, 0x800000u}) {
        // The chosen background goes through readableback first, and both the text colour and the
        // ratio are worked out from its result. The promise of 4.5:1 is for that pair, not for the
        // text on the raw background.
        const QColor feed = korv::readableback(korv::tcolor(back));
        for (int c = 0; c <= 11; ++c) {
            // Colour 0 has no entry among the viewer options and comes from kFeedGrey; 1 to 11 are
            // looked up by the same numbers that feedcolour returns.
            const QColor own = korv::tcolor(c == 0 ? korv::kFeedGrey : uint32_t(defaults.col(c)));
            const QColor shown = korv::readableon(own, feed);
            EXPECT_GE(contrast(shown, feed), 4.5) << "colour " << c << " on " << std::hex << back;
            // Black, white and greys have no hue to compare, so they are held to the contrast
            // alone. For the others 0.02 of the colour circle, about 7 degrees, is allowed for
            // rounding while the colour is made lighter or darker.
            if (own.hsvSaturation() > 0) {
                EXPECT_NEAR(shown.hsvHueF(), own.hsvHueF(), 0.02)
                    << "colour " << c << " on " << std::hex << back;
            }
        }
    }
    // A colour that reads already stays as it is; so does a background black or white text reads on.
    EXPECT_EQ(korv::readableon(QColor(0, 0, 128), Qt::white), QColor(0, 0, 128));
    // White text reads on black at 21:1, and black text on the light grey below at about 18:1, so
    // neither background has to move.
    EXPECT_EQ(korv::readableback(QColor(Qt::black)), QColor(Qt::black));
    EXPECT_EQ(korv::readableback(QColor(0xF0, 0xF0, 0xF0)), QColor(0xF0, 0xF0, 0xF0));
}

TEST(GadgetRules, ScheduleSharesMakeAHundred)
{
    // Counts in, whole percentages out. For 1, 1, 1 each share is 33.3 and rounds to 33, which
    // makes 99; the missing point goes to the completed share, hence 34. For 412, 6, 3 the shares
    // 97.9, 1.4 and 0.7 round to 98, 1 and 1 and need no correction. With no schedules at all the
    // shares stay 0 instead of dividing by zero.
    const struct
    {
        int completed, failed, missed;
        int c, f, m;
    } cases[] = {
        {1, 1, 1, 34, 33, 33},
        {0, 0, 0, 0, 0, 0},
        {412, 6, 3, 98, 1, 1},
        // 37.5 and 62.5 go to the even neighbours and already make 100.
        {3, 5, 0, 38, 62, 0},
        {0, 0, 7, 0, 0, 100},
        {2, 1, 0, 67, 33, 0},
    };
    for (const auto &c : cases) {
        const korv::SchedShares s = korv::schedshares(c.completed, c.failed, c.missed);
        EXPECT_EQ(s.c, c.c) << c.completed << "/" << c.failed << "/" << c.missed;
        EXPECT_EQ(s.f, c.f) << c.completed << "/" << c.failed << "/" << c.missed;
        EXPECT_EQ(s.m, c.m) << c.completed << "/" << c.failed << "/" << c.missed;
    }
}

// A clicked process or mount entry asks for its detail with the value as one word of the command.
TEST(GadgetRules, DetailCommandsOfClickedEntries)
{
    // The value sits on different sides of the " - ": before it for a process, after it for a
    // mount, where the drive comes first. A value with a space is put in single quotes, so "18
    // wait=yes" stays one argument and cannot add an option to the command.
    const struct
    {
        char16_t kind;
        const char *entry;
        const char *command;
    } cases[] = {
        {u'P', "17 - Migration", "q pr 17"},
        {u'M', "DRIVE01 - VOL001L6", "q mo VOL001L6"},
        {u'M', "DRIVE02 - VOL 2", "q mo 'VOL 2'"},
        {u'M', "DRIVE03 - VOL9 f=d", "q mo 'VOL9 f=d'"},
        {u'P', "18 wait=yes - Reclamation", "q pr '18 wait=yes'"},
    };
    for (const auto &c : cases) {
        const korv::Quoted q = korv::gadgetdetailcommand(QChar(c.kind), QString::fromLatin1(c.entry));
        EXPECT_TRUE(q.ok()) << c.entry;
        EXPECT_EQ(q.text, QString::fromLatin1(c.command)) << c.entry;
    }
    // A value that cannot travel is refused with a message naming it.
    const korv::Quoted bad = korv::gadgetdetailcommand(QChar(u'M'), QStringLiteral("DRIVE01 - VOL\x07"));
    // The control character makes the whole command fail rather than being dropped, since a
    // shortened name could mean another volume. A caller has to ask ok() before it sends the text.
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error.contains(QStringLiteral("Volume"))) << bad.error.toStdString();
}

TEST(GadgetRules, SavingNormalisesTheTableAndCopiesTheListedGadgetsInOrder)
{
    // The table starts full of a recognisable byte, so a field that saving forgot to set shows up
    // as 0x5A instead of passing for a zero. Boolean 0 says whether a record is in use; clearing
    // it empties the table without touching the rest.
    QByteArray temp(kGadgetArrSize, '\x5A');
    for (int r = 0; r < kGadgetCount; ++r)
        korv::setgadbol(temp, r, 0, false);
    const QByteArray empty = korv::savegadgetarr(temp, {});
    // With no gadget listed the table still has its full size: saving resets unused records, it
    // does not leave them out.
    ASSERT_EQ(empty.size(), 9516);
    for (int r = 0; r < kGadgetCount; ++r) {
        for (int i = 0; i < korv::kGadgetIntCount; ++i)
            ASSERT_EQ(korv::gadint(empty, r, i), 0);
        // The fields of an unused record have fixed values: integers 0, Booleans 0 to 15 false and
        // 16 to 30 true. Tables with the same gadgets can then be compared byte by byte.
        for (int i = 0; i <= 15; ++i)
            ASSERT_FALSE(korv::gadbol(empty, r, i)) << r << " " << i;
        for (int i = 16; i <= 30; ++i)
            ASSERT_TRUE(korv::gadbol(empty, r, i)) << r << " " << i;
        // The last Boolean is kept as it was.
        ASSERT_EQ(empty.at(r * kGadgetRecSize + 155), '\x5A');
    }

    // Records 7 (mounts, PROD02) and 3 (schedule, current server) listed in that order.
    QByteArray two = korv::savegadgetarr(temp, {});
    // newgadget takes the first free record, marks it as used and returns its index, so two calls
    // on an emptied table give 0 and 1.
    EXPECT_EQ(korv::newgadget(two, 0), 0);
    EXPECT_EQ(korv::newgadget(two, 3), 1);
    // Integer 0 of a record is the server, integer 1 its collector and integer 2 the gadget type.
    // A new record has -1 as server, which means whichever server is current.
    korv::setgadint(two, 1, 0, 1);
    korv::setgadint(two, 1, 1, 0);
    // The list gives the order of the saved records: record 1 (type 3, server 1) moves to place 0,
    // and record 0 (type 0, current server) to place 1. The third record is then free again, so
    // what is not listed is lost on saving.
    const QByteArray saved = korv::savegadgetarr(two, {1, 0});
    EXPECT_EQ(korv::gadint(saved, 0, 2), 3);
    EXPECT_EQ(korv::gadint(saved, 0, 0), 1);
    EXPECT_EQ(korv::gadint(saved, 1, 2), 0);
    EXPECT_EQ(korv::gadint(saved, 1, 0), -1);
    EXPECT_TRUE(korv::gadbol(saved, 0, 0));
    EXPECT_TRUE(korv::gadbol(saved, 1, 0));
    EXPECT_FALSE(korv::gadbol(saved, 2, 0));
}

TEST(GadgetRules, NewGadgetWhenAllRecordsAreInUseChangesNothing)
{
    QByteArray full = defaultgadgetarr();
    // Fills the table one record at a time with the types 0 to 3 in turn. Each returned index has
    // to equal the loop count, which also proves that no record is skipped or handed out twice.
    for (int r = 0; r < kGadgetCount; ++r)
        ASSERT_EQ(korv::newgadget(full, r % 4), r);
    const QByteArray before = full;
    // A full table is reported by -1, and the caller must not use that as a record index. The
    // comparison after it proves that no byte was written before the search gave up.
    EXPECT_EQ(korv::newgadget(full, 1), -1);
    EXPECT_EQ(full, before);

    // Text that names no known type counts as schedule statistics, type 0; an empty answer alone
    // gives -1, no type. A misspelt type therefore still makes a gadget.
    const struct
    {
        const char *answer;
        int type;
    } answers[] = {{"Mounts", 3},         {"Running processes", 2}, {"Vaulting info", 1},
                   {"Schedule stats", 0}, {"anything", 0},          {"", -1}};
    for (const auto &a : answers)
        EXPECT_EQ(korv::gadgettypeof(QString::fromLatin1(a.answer)), a.type) << a.answer;
}

TEST(FavoriteRules, ACaptionMeansItsFirstMenuItem)
{
    // The lookup ignores upper and lower case, and favoritecaption gives back the menu's own
    // spelling, so a favorite typed by hand is shown as the menu writes it. A caption that no menu
    // item has gives the tag 0.
    EXPECT_EQ(korv::favoritetag(QStringLiteral("vaulting SETTINGS")), 57);
    EXPECT_EQ(korv::favoritecaption(QStringLiteral("vaulting SETTINGS")),
              QStringLiteral("Vaulting settings"));
    EXPECT_EQ(korv::favoritetag(QStringLiteral("Backupset settings")), 59);
    EXPECT_EQ(korv::favoritetag(QStringLiteral("No such menu item")), 0);
    // A collector whose version is not known still gives a complete line, with the places for
    // version and build left blank.
    EXPECT_EQ(korv::aboutcollectorline(QString()), QStringLiteral("Collector version :   (Build : )"));
    EXPECT_EQ(korv::aboutviewerline(QStringLiteral("9.5"), QStringLiteral("9.5.1.0")),
              QStringLiteral("Viewer version : 9.5  (Build : 9.5.1.0)"));
}

// --- against the simulated collector ---------------------------------------------------------

class BackgroundSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The clock is put in place before the context and the collector start, so that times
        // taken during the start come from it too.
        korv::setClock(&clock);
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        // The version goes to the collector before it starts, which is why a derived fixture sets
        // its version before it calls this method.
        demo.collectorversion = version;
        // An ASSERT that fails inside start() leaves that function alone; the wrapper ends SetUp
        // as well, so no further step is taken on a half-started collector.
        ASSERT_NO_FATAL_FAILURE(demo.start());
    }
    void TearDown() override
    {
        // The context is shut down while the clock is still installed. The clock is a member and
        // dies with the fixture, so the global pointer to it has to be cleared before that.
        ctx->shutdown();
        korv::setClock(nullptr);
    }

    // Counts the recorded requests with exactly this key, such as "X/J", since the record was last
    // cleared. Tests compare two counts or clear the record first, because requests made while the
    // windows start are in it too.
    int count(const QString &key) const
    {
        int n = 0;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            n += r.key == key;
        return n;
    }

    int version = 0;
    korv::ManualClock clock;
    // Members are destroyed in reverse order, so the folder outlives the context and the collector
    // declared after it, which may still use files in it.
    QTemporaryDir dir;
    testsupport::CleanState clean;
    std::unique_ptr<korv::AppContext> ctx;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
};

TEST_F(BackgroundSim, FirstFillThenOnlyNewerLinesAndAModeChangeStartsAgain)
{
    Tbackground_f bg;
    bg.showdata(1);
    const int first = bg.lines->count();
    ASSERT_GT(first, 0);
    ASSERT_GT(bg.msgid, 0);
    EXPECT_FALSE(bg.logo->isVisibleTo(&bg));
    // p2 carries the id after which messages are wanted, 0 for a first fill, and p4 the greatest
    // number of lines, the same hundred that the list keeps.
    const sim::RecordedRequest req = demo.rec->requests().last();
    EXPECT_EQ(req.key, QStringLiteral("X/J"));
    EXPECT_EQ(req.p2, QStringLiteral("0"));
    EXPECT_EQ(req.p4, QStringLiteral("100"));

    demo.svc->collector().addMessage(servernum, 'B', QStringLiteral("ANR2121W Feed test message."));
    // The id is taken before the second fill, which moves msgid on; the request must carry the
    // older value, or the new message would be skipped.
    const qint64 id = bg.msgid;
    bg.showdata(1);
    EXPECT_EQ(demo.rec->requests().last().p2, QString::number(id));
    // Exactly one line more means that nothing was sent twice. The index first is then the new
    // line's, which holds as long as the first fill stays below the hundred lines where old ones
    // drop out.
    ASSERT_EQ(bg.lines->count(), first + 1);
    EXPECT_TRUE(bg.lines->line(first).contains(QStringLiteral("ANR2121W")));
    // A warning in the warning colour's hue, readable on the feed.
    const korv::MsgLineDelegate::LineColours look =
        bg.list->delegate()->colours(first, bg.lines->line(first));
    EXPECT_NEAR(look.pen.hsvHueF(), korv::tcolor(uint32_t(ctx->viewopts.col(2))).hsvHueF(), 0.02);
    EXPECT_GE(contrast(look.pen, look.back), 4.5);
    // The empty part of the list has the same background as the lines, so the readable background
    // is not just a strip behind the text.
    EXPECT_EQ(bg.list->palette().color(QPalette::Base), look.back);

    // Errors only: the list starts again from id 0.
    bg.modeselectChange(2);
    // The choice is stored at once, and activate() takes it up again in a later session.
    EXPECT_EQ(readregint(QStringLiteral("backgroundmode"), -1), 2);
    EXPECT_EQ(demo.rec->requests().last().key, QStringLiteral("X/K"));
    // Another mode selects other messages, so the id reached in mode 1 says nothing about which
    // errors were already shown. Asking again from 0 brings the older ones, and the emptied list
    // takes the warning of the former mode away.
    EXPECT_EQ(demo.rec->requests().last().p2, QStringLiteral("0"));
    for (int r = 0; r < bg.lines->count(); ++r)
        EXPECT_FALSE(bg.lines->line(r).contains(QStringLiteral("ANR2121W")));

    // The logo: no request, an empty list.
    const int before = int(demo.rec->requests().size());
    bg.modeselectChange(0);
    EXPECT_EQ(int(demo.rec->requests().size()), before);
    EXPECT_EQ(bg.lines->count(), 0);
    // The id is set back with the list; otherwise a return from the logo to a mode would show just
    // what came since, in an empty window.
    EXPECT_EQ(bg.msgid, 0);
    EXPECT_TRUE(bg.logo->isVisibleTo(&bg));
}

// A feed that cannot be read says so below the list, keeps what it showed, and the gadgets are
// refreshed all the same; the next reply that reads takes the words away.
TEST_F(BackgroundSim, AFeedThatCannotBeReadIsToldAndTheGadgetsAreStillRefreshed)
{
    ctx->gadgetarr = defaultgadgetarr();
    korv::newgadget(ctx->gadgetarr, 2);
    Tmainform_f main;
    Tgadget_f panel;
    panel.buildchildren();
    // The panel is hung on the main form, and nothing below updates it directly. The refreshes
    // counted in the loop therefore come from the feed's own showdata.
    main.gadgetwindow = &panel;
    const QString name = servarr.row(0)[servernum].con(tservrec::conName).toUpper();

    const QString unreadable = QStringLiteral("The messages could not be read: ");
    // Each mode is refused with return code 9999. The last row is a different failure: the code is
    // 0, but the text has no separator and so no id, which must be told just like a refusal.
    const struct
    {
        int mode;
        int rc;
        const char *words;
    } cases[] = {
        {1, 9999, "the collector DEMO has no connection to the ISP server"},
        {2, 9999, "the collector DEMO has no connection to the ISP server"},
        {3, 9999, "the collector DEMO has no connection to the ISP server"},
        {4, 9999, "the collector DEMO has no connection to the ISP server"},
        {5, 9999, "the collector DEMO has no connection to the ISP server"},
        {6, 9999, "the collector DEMO has no connection to the ISP server"},
        {7, 9999, "the collector DEMO has no connection to the ISP server"},
        {1, 0, "the reply holds no message id"},
    };
    // The answers are given on another thread than the test's, so the switches they read are
    // atomic.
    std::atomic<bool> failing{false};
    std::atomic<int> failrc{0};
    // Five keys cover the seven modes, because 3 and 4 share X/Q, and 6 and 7 share X/Y. With
    // nullopt the simulated collector answers as usual, so one handler serves the good and the bad
    // fills.
    for (const char *key : {"X/J", "X/K", "X/Q", "X/V", "X/Y"})
        demo.rec->answer(QString::fromLatin1(key), [&](const sim::RecordedRequest &) -> std::optional<sim::LocalReply> {
            if (!failing)
                return std::nullopt;
            return failrc != 0 ? sim::LocalReply{failrc, {}} : sim::LocalReply{0, {}, "no id here"};
        });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.rc);
        // Every case gets a window of its own, so no id, line or failure text of the case before
        // can make it pass.
        Tbackground_f bg;
        failing = false;
        bg.showdata(c.mode);
        const int shown = bg.lines->count();
        const qint64 id = bg.msgid;
        failing = true;
        failrc = c.rc;
        const int updates = panel.updates();
        // The label is emptied first. That it shows the server's name again afterwards proves that
        // the gadget was really filled, beyond the counter having moved.
        panel.docks[0]->servlabel->clear();
        bg.showdata(c.mode);
        const auto *line = bg.findChild<QLabel *>(QStringLiteral("failureline"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisibleTo(&bg));
        EXPECT_EQ(line->text(), unreadable + QLatin1String(c.words));
        EXPECT_EQ(bg.lines->count(), shown);
        // The id stays where it was, so the next fill asks from the same place and no message that
        // came during the failure is skipped.
        EXPECT_EQ(bg.msgid, id);
        EXPECT_EQ(panel.updates(), updates + 1);
        EXPECT_EQ(panel.docks[0]->servlabel->text(), name);

        failing = false;
        bg.showdata(c.mode);
        EXPECT_FALSE(line->isVisibleTo(&bg));
    }
}

TEST_F(BackgroundSim, AReplyBeyondTwoHundredThousandBytesIsTakenWhole)
{
    // A hundred long lines make about 300,000 bytes: the last one arrives whole.
    QByteArray reply = "500\x07";
    // Each line is a little over 3,000 bytes, so a reply cut at 200,000 would end somewhere in the
    // sixties. The number at the front of the last line and the word at its end show together that
    // neither lines nor a tail are missing.
    for (int i = 0; i < korv::kFeedLines; ++i)
        reply += "A12/01/2024 10:00:00 ANR0406I Line " + QByteArray::number(i) + ' ' + QByteArray(3000, 'x') +
                 " end.\r\n";
    ASSERT_GT(reply.size(), 200000);
    demo.rec->answer(QStringLiteral("X/J"), [&](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{0, {}, reply});
    });
    Tbackground_f bg;
    bg.showdata(1);
    EXPECT_EQ(bg.msgid, 500);
    ASSERT_EQ(bg.lines->count(), korv::kFeedLines);
    const QString last = bg.lines->line(korv::kFeedLines - 1);
    EXPECT_TRUE(last.startsWith(QStringLiteral("A12/01/2024 10:00:00 ANR0406I Line 99 ")));
    EXPECT_TRUE(last.endsWith(QStringLiteral(" end.")));
}

TEST_F(BackgroundSim, RestoredRefreshChoiceSetsTheTimerAndFillsNeverOverlap)
{
    writeregint(QStringLiteral("backgroundmode"), 1);
    writeregint(QStringLiteral("backgroundrefresh"), 4);
    Tbackground_f bg;
    // A new window starts with the first interval whatever is stored; the stored choices count
    // from activate() on. Choice 4 stands for 120,000 ms, two minutes.
    EXPECT_EQ(bg.interval(), korv::kFeedFirstIntervalMs);
    bg.activate();
    EXPECT_EQ(bg.interval(), 120000);
    EXPECT_EQ(bg.mode(), 1);
    // Taken after activate(), so that fills made on activation do not count below.
    const int fills = bg.fills();

    // A fill is held at the collector while the timer comes round twice and the user asks
    // again: nothing else is sent meanwhile, and the fill asked for runs afterwards.
    std::atomic<int> inflight{0}, most{0};
    korv::DoneSignal release;
    demo.rec->answer(QStringLiteral("X/J"),
                     [&](const sim::RecordedRequest &) -> std::optional<sim::LocalReply> {
                         // The count goes up before the comparison, so most keeps the greatest
                         // number of requests held at the same time. A second overlapping fill
                         // would make it 2.
                         most = std::max(most.load(), ++inflight);
                         // Holds the reply back until the test lets go. The signal is set once and
                         // both requests pass here, so the second one must not have to wait for
                         // another.
                         release.wait();
                         --inflight;
                         return std::nullopt;
                     });
    // A zero timer fires when events are next processed, which happens inside the showdata below
    // while it waits for its reply. This code thus runs in the middle of the held fill, and
    // without it the reply would never be released.
    QTimer::singleShot(0, &bg, [&] {
        clock.advance(120000);
        clock.advance(120000);
        QCoreApplication::processEvents();
        // A fill asked for by the user is remembered and run later, unlike a timer tick. The
        // release comes last, so the ticks and the request are sure to meet a fill still under
        // way.
        bg.showdata(1);
        release.set();
    });
    const int sent = count(QStringLiteral("X/J"));
    bg.showdata(1);
    EXPECT_EQ(most.load(), 1);
    // The fill and the one asked for during it; the ticks during the fill left out.
    EXPECT_EQ(count(QStringLiteral("X/J")), sent + 2);
    EXPECT_EQ(bg.fills(), fills + 2);
}

// Two gadgets of the current server (processes and mounts) and the schedule pie of PROD02.
QByteArray twogadgets()
{
    // The records come out as 0 for processes, 1 for mounts and 2 for the pie, and the panel docks
    // them in that order. The first two keep -1 as server and follow the current one; the pie is
    // tied to server 1 of collector 0.
    QByteArray arr = defaultgadgetarr();
    korv::newgadget(arr, 2);
    korv::newgadget(arr, 3);
    const int sched = korv::newgadget(arr, 0);
    korv::setgadint(arr, sched, 0, 1);
    korv::setgadint(arr, sched, 1, 0);
    return arr;
}

class GadgetSim : public BackgroundSim, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The version is set before the base method, which starts the collector with it, and the
        // gadget table after it, because the context does not exist earlier.
        version = GetParam();
        BackgroundSim::SetUp();
        ctx->gadgetarr = twogadgets();
    }
};

TEST_P(GadgetSim, OneRequestPerGadgetBeforeTheVersionOneQnFrom)
{
    Tgadget_f panel;
    panel.buildchildren();
    ASSERT_EQ(panel.docks.size(), 3);
    // Requests made while the panel was built are dropped, so the counts below belong to one
    // update.
    demo.rec->clear();
    panel.updatechildren();
    // From this version on one Q/N brings processes and mounts together; before it each list has
    // its own request, Q/H and Q/J. The pie adds to none of these counts.
    if (GetParam() >= korv::kGadgetGridVersion) {
        EXPECT_EQ(count(QStringLiteral("Q/N")), 1);
        EXPECT_EQ(count(QStringLiteral("Q/H")), 0);
        EXPECT_EQ(count(QStringLiteral("Q/J")), 0);
    } else {
        EXPECT_EQ(count(QStringLiteral("Q/N")), 0);
        EXPECT_EQ(count(QStringLiteral("Q/H")), 1);
        EXPECT_EQ(count(QStringLiteral("Q/J")), 1);
    }
    // Both paths show the same entries.
    auto *procs = qobject_cast<Tgadget_list_f *>(panel.docks[0].data());
    ASSERT_TRUE(procs);
    EXPECT_GT(procs->list->count(), 0);
    // Entries have the form "number - text", which gadgetdetailcommand takes apart when one is
    // clicked.
    EXPECT_TRUE(procs->list->item(0)->text().contains(QStringLiteral(" - ")));
    auto *sched = qobject_cast<Tgadget_sched_f *>(panel.docks[2].data());
    ASSERT_TRUE(sched);
    EXPECT_EQ(sched->servlabel->text(), QStringLiteral("PROD02"));
    ASSERT_EQ(sched->pie->model().series.size(), 1u);
    EXPECT_EQ(sched->pie->model().series[0].points[0].label, QStringLiteral("Completed 95 %"));
    // At least the schedule gadget's 90 pixels, more where its texts need it.
    const int schedheight = panel.pans[2]->maximumHeight();
    EXPECT_GE(schedheight, 90);

    // No current server: the gadgets that follow it show nothing.
    servernum = -1;
    panel.updatechildren();
    // A gadget without a server is folded to height 0 as well as hidden, so it leaves no gap, and
    // its ms of -1 tells that it has no server. The pie has a server of its own and keeps its
    // height.
    EXPECT_EQ(panel.pans[0]->maximumHeight(), 0);
    EXPECT_FALSE(panel.pans[0]->isVisibleTo(&panel));
    EXPECT_EQ(panel.docks[0]->ms, -1);
    EXPECT_EQ(panel.pans[2]->maximumHeight(), schedheight);
}

TEST_P(GadgetSim, WhatALostCollectorLeftIsMarkedNotBlankedNorPassedOffAsCurrent)
{
    Tgadget_f panel;
    panel.buildchildren();
    panel.updatechildren();
    auto *procs = qobject_cast<Tgadget_list_f *>(panel.docks[0].data());
    auto *sched = qobject_cast<Tgadget_sched_f *>(panel.docks[2].data());
    ASSERT_TRUE(procs && sched);
    const int entries = procs->list->count();
    ASSERT_GT(entries, 0);
    const QString legend = sched->legend->text();
    ASSERT_TRUE(legend.contains(QStringLiteral("Completed ")));
    for (const QPointer<Tgadgetchild> &g : panel.docks)
        EXPECT_FALSE(g->stalelabel->isVisibleTo(g)) << g->objectName().toStdString();

    // Later the collector can no longer be reached (a port nobody listens on), and the status
    // pass has marked it lost.
    QTcpServer gone;
    // Port 0 lets the system choose a free port. Its number has to be read before close(), after
    // which serverPort() gives 0; from then on a connection to it is refused.
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const quint16 live = colarr[0].port();
    colarr[0].setPort(gone.serverPort());
    gone.close();
    colarr[0].setColstate(kStateCollectorLost);
    // The clock moves on five minutes so that the mark can be seen to name the last good read,
    // 12:00, and not the time of the failed one, 12:05.
    clock.advance(5 * 60 * 1000);
    panel.updatechildren();
    const QString mark = QStringLiteral("Not updated since 12:00: the collector DEMO could not be reached");
    // The pie is marked too, although it has no request of its own: its counts come with the
    // server table, which is just as old now.
    for (const QPointer<Tgadgetchild> &g : panel.docks) {
        EXPECT_TRUE(g->stalelabel->isVisibleTo(g)) << g->objectName().toStdString();
        EXPECT_EQ(g->stalelabel->text(), mark);
    }
    EXPECT_EQ(procs->list->count(), entries);
    EXPECT_EQ(sched->legend->text(), legend);
    // A background update must not stop the user with a message box; the mark is the whole report.
    EXPECT_EQ(ui.count(), 0);

    // Back again: the marks go.
    colarr[0].setPort(live);
    colarr[0].setColstate(kStateOnline);
    panel.updatechildren();
    for (const QPointer<Tgadgetchild> &g : panel.docks)
        EXPECT_FALSE(g->stalelabel->isVisibleTo(g)) << g->objectName().toStdString();
    EXPECT_EQ(procs->list->count(), entries);
}

// Each GadgetSim test runs once for each version. The two values have to lie on either side of
// kGadgetGridVersion, or one of the two request paths goes untested.
INSTANTIATE_TEST_SUITE_P(CollectorVersions, GadgetSim, ::testing::Values(6211, 6212));

// A read that fails marks only the gadgets whose data it was: the shared read of processes and
// mounts not the schedule pie, whose counts come with the server table; the vaulting gadget's
// words get the height they need.
class GadgetReadsFail : public BackgroundSim
{
protected:
    void SetUp() override
    {
        version = korv::kGadgetGridVersion;
        BackgroundSim::SetUp();
    }
};

TEST_F(GadgetReadsFail, OnlyTheGadgetWhoseReadFailedIsMarked)
{
    ctx->gadgetarr = defaultgadgetarr();
    // This order docks the pie first, then the processes, then the vaulting gadget, so the last
    // two, docks 1 and 2, are those whose reads fail.
    for (const int type : {0, 2, 1})
        korv::newgadget(ctx->gadgetarr, type);
    for (const char *key : {"Q/N", "X/R"})
        demo.rec->answer(QString::fromLatin1(key), [](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(sim::LocalReply{9999, {}});
        });
    Tgadget_f panel;
    panel.resize(240, 900);
    panel.buildchildren();
    // Heights are final after the panel is shown and its pending layout events are handled; the
    // checks on text height depend on both.
    panel.show();
    panel.updatechildren();
    QApplication::processEvents();
    ASSERT_EQ(panel.docks.size(), 3);
    // The mark has no "since" here, because these gadgets never had a good read whose time it
    // could give.
    const QString mark = QStringLiteral("Not updated: the collector DEMO has no connection to the ISP server");
    EXPECT_FALSE(panel.docks[0]->stalelabel->isVisibleTo(&panel));
    for (const int g : {1, 2}) {
        const QLabel *stale = panel.docks[g]->stalelabel;
        SCOPED_TRACE(panel.docks[g]->objectName().toStdString());
        EXPECT_TRUE(stale->isVisibleTo(&panel));
        EXPECT_EQ(stale->text(), mark);
        EXPECT_GE(stale->height(), stale->heightForWidth(stale->width()));
    }
}

TEST_F(BackgroundSim, GadgetsFitThePanelWidthAndNameTheCollectorOfTwo)
{
    // Processes and the schedule pie of the current server, the processes of PROD01 on a
    // second collector, and its vaulting status.
    QByteArray arr = defaultgadgetarr();
    korv::newgadget(arr, 2);
    korv::newgadget(arr, 0);
    for (const int type : {2, 1}) {
        const int g = korv::newgadget(arr, type);
        // These two records, 2 and 3, name server and collector outright, while records 0 and 1
        // follow the current server.
        korv::setgadint(arr, g, 0, servernum);
        korv::setgadint(arr, g, 1, 1);
    }
    ctx->gadgetarr = arr;
    // The copy keeps the port, so both entries reach the same simulated collector and differ in
    // name alone. The second one's server table still has to be read into its own row, or its
    // gadgets would find no servers.
    colarr[1] = colarr[0];
    colarr[1].setName(u"Older demo collector");
    int rc = 0;
    ASSERT_TRUE(korv::serverTable(1, servarr.row(1), rc)) << rc;

    Tgadget_f panel;
    panel.resize(250, 900);
    panel.buildchildren();
    panel.show();
    panel.updatechildren();
    QApplication::processEvents();
    ASSERT_EQ(panel.docks.size(), 4);
    EXPECT_EQ(panel.docks[0]->servlabel->text(), QStringLiteral("PROD01 (DEMO)"));
    EXPECT_EQ(panel.docks[2]->servlabel->text(), QStringLiteral("PROD01 (Older demo collector)"));

    // Nothing scrolls sideways; every gadget, text and pie lies within the width, and every
    // text gets the height it needs there.
    EXPECT_FALSE(panel.scrollbox->horizontalScrollBar()->isVisible());
    QWidget *view = panel.scrollbox->viewport();
    for (QWidget *w : view->findChildren<QWidget *>()) {
        // Hidden widgets are passed over, since no layout has given them a place that could be
        // checked.
        if (!w->isVisibleTo(view))
            continue;
        const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), 0) << w->objectName().toStdString();
        // QRect::right() is the last pixel inside the rectangle, so a widget as wide as the view
        // ends at width - 1.
        EXPECT_LE(r.right(), view->width() - 1) << w->objectName().toStdString();
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty()) {
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
        }
    }
    for (const QPointer<Tgadgetchild> &g : panel.docks)
        if (auto *list = qobject_cast<Tgadget_list_f *>(g.data()))
            for (int i = 0; i < list->list->count(); ++i) {
                const QRect item = list->list->visualItemRect(list->list->item(i));
                EXPECT_LE(item.right(), list->list->viewport()->width() - 1);
                // Measures the wrapped text in the item's width less 8 pixels for its margins; the
                // height of 10000 is just a bound it will not reach. An item lower than the result
                // would cut off its last line.
                const QRect text = list->list->fontMetrics().boundingRect(
                    QRect(0, 0, item.width() - 8, 10000), Qt::TextWordWrap, list->list->item(i)->text());
                EXPECT_GE(item.height(), text.height());
            }
    auto *sched = qobject_cast<Tgadget_sched_f *>(panel.docks[1].data());
    ASSERT_TRUE(sched);
    EXPECT_TRUE(sched->pie->isVisibleTo(&panel));
    EXPECT_TRUE(sched->legend->text().contains(QStringLiteral("Completed ")));

    // A narrower panel lays them out again.
    const int before = panel.pans[0]->height();
    panel.resize(150, 900);
    QApplication::processEvents();
    // Less width means more wrapped lines, so the gadget may grow but not shrink, and still
    // nothing scrolls sideways.
    EXPECT_GE(panel.pans[0]->height(), before);
    EXPECT_FALSE(panel.scrollbox->horizontalScrollBar()->isVisible());

    // One collector: the server's name alone.
    colarr[1].setInuse(false);
    panel.updatechildren();
    // The collector's name is added to tell two collectors apart; with one left in use it goes at
    // the next update, without building the panel again.
    EXPECT_EQ(panel.docks[0]->servlabel->text(), QStringLiteral("PROD01"));
}

TEST_F(BackgroundSim, VaultStatusIsReadIntoExactlyItsRecord)
{
    QByteArray arr = defaultgadgetarr();
    korv::newgadget(arr, 1);
    ctx->gadgetarr = arr;
    Tgadget_f panel;
    panel.buildchildren();
    auto *vault = qobject_cast<Tgadget_vault_f *>(panel.docks[0].data());
    ASSERT_TRUE(vault);
    // doupdate() is called directly here, so the server and collector that an update of the panel
    // would have found are set by hand.
    vault->ms = servernum;
    vault->mc = currentcol;

    // A reply longer than the record: the record is taken, the rest left.
    QByteArray longer(3000, '\x01');
    // The record begins with a text stored as a length byte and its characters, here 5 and
    // "hello"; the bytes behind them are filler and must not be shown. From offset 2048 four
    // 32-bit integers follow, lowest byte first, each set to 1.
    longer[0] = 5;
    std::memcpy(longer.data() + 1, "hello", 5);
    for (int i = 0; i < 4; ++i)
        std::memcpy(longer.data() + 2048 + i * 4, "\x01\x00\x00\x00", 4);
    // The handler refers to the array and does not copy it, so shortening it later changes the
    // next reply without a new handler.
    demo.rec->answer(QStringLiteral("X/R"), [&](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{0, {}, longer});
    });
    vault->doupdate();
    EXPECT_EQ(vault->outtitle->text(), QStringLiteral("Vaulting checkout  (running)"));
    EXPECT_TRUE(vault->outtext->text().contains(QStringLiteral("Total volumes to be checked out : 1")));
    EXPECT_TRUE(vault->outtext->text().contains(QStringLiteral("hello")));

    // A short reply is no data.
    longer.truncate(2000);
    vault->doupdate();
    // The title loses its "(running)" and the text is emptied: 2,000 bytes end before the integers
    // at 2048, and a record read in part must not be mixed with values left from the reply before.
    EXPECT_EQ(vault->outtitle->text(), QStringLiteral("Vaulting checkout"));
    EXPECT_TRUE(vault->outtext->text().isEmpty());
}

TEST_F(BackgroundSim, ConfigurationRefusesNewWhenFullAndSavesTheTable)
{
    auto *w = new Tgadgetcontrol_f(nullptr);
    w->buildcontent();
    EXPECT_EQ(w->gadgetlist->count(), 0);
    EXPECT_EQ(w->typelist->count(), 4);

    // All records in use: "New" tells and changes nothing.
    QByteArray full = defaultgadgetarr();
    for (int r = 0; r < kGadgetCount; ++r)
        korv::newgadget(full, 0);
    // temparr is the window's working copy. Filling it directly leaves the visible list empty, a
    // difference that the save below makes use of.
    w->temparr = full;
    QDialog *asked = nullptr;
    // The callback runs while a dialog is open. It finds the type question by the start of its
    // title and fills in the box, which an answer button alone would leave as it was.
    ui.whileOpen([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(top);
                d && d->windowTitle().startsWith(QStringLiteral("Which")))
                asked = d;
        if (asked)
            asked->findChild<QComboBox *>()->setEditText(QStringLiteral("Mounts"));
    });
    // Two answers are queued, one for the type question and one for the message that no record is
    // free.
    ui.answer(plat::Answer::Ok);
    ui.answer(plat::Answer::Ok);
    w->newbutClick();
    ASSERT_EQ(ui.count(), 2);
    EXPECT_EQ(ui.shown()[1].text, QString::fromUtf16(korv::kNoMoreGadgets));
    EXPECT_EQ(w->temparr, full);
    EXPECT_EQ(w->gadgetlist->count(), 0);

    // Saving with no gadgets writes the normalised table.
    w->saveexitbutClick();
    QFile file(ctx->datafolder + QStringLiteral("gadgetarr.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The working copy still has all its records in use, yet the file equals a table saved from
    // the defaults without gadgets. The visible list decides what is saved, not the flags in
    // temparr.
    EXPECT_EQ(bytes, korv::savegadgetarr(defaultgadgetarr(), {}));
    // The context gets the same bytes as the file, so an open panel and the next start work from
    // one table.
    EXPECT_EQ(ctx->gadgetarr, bytes);
}

// A gadget of a server of its own keeps that server when its type or the "Specific server :"
// button is clicked, whichever server is current.
TEST_F(BackgroundSim, AGadgetKeepsItsOwnServerWhenItsTypeOrButtonIsClicked)
{
    colarr[1] = colarr[0];
    colarr[1].setName(u"Older demo collector");
    servarr.row(1) = servarr.row(0);
    int own = -1;
    // Looks for a server in use that is not the current one; with the current one, a gadget
    // wrongly set to the current server would go unnoticed.
    for (int s = 0; s < tservrow::count && own < 0; ++s)
        if (s != servernum && servarr.row(1)[s].inuse())
            own = s;
    ASSERT_GE(own, 0);
    const QString ownname = servarr.row(1)[own].con(tservrec::conName).toUpper();
    QByteArray table = defaultgadgetarr();
    const int rec = korv::newgadget(table, 3);
    korv::setgadint(table, rec, 0, own);
    korv::setgadint(table, rec, 1, 1);

    // The rows of the type list have the numbers of the types, so row 3 is the gadget's own type,
    // mounts, and row 1 changes it to vaulting. The server must survive even a real change of
    // type.
    const struct
    {
        const char *click;
        int typerow; // -1: the "Specific server :" button
        int type;    // the type written
    } cases[] = {{"its own type", 3, 3}, {"another type", 1, 1}, {"Specific server :", -1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click);
        korv::gadgettable() = table;
        Tgadgetcontrol_f w;
        w.show();
        w.buildcontent();
        QApplication::processEvents();
        ASSERT_EQ(w.gadgetlist->count(), 1);
        EXPECT_EQ(w.servlabel->text(), ownname);
        if (c.typerow >= 0) {
            // An item view takes its mouse events on the viewport, and item rectangles are given
            // in the viewport's coordinates, so both the target and the point come from there.
            QWidget *port = w.typelist->viewport();
            const QPoint at = w.typelist->visualItemRect(w.typelist->item(c.typerow)).center();
            // A click takes a press and a release on the same item. On the release the list of
            // held buttons is already empty, as it is for a real mouse.
            for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(t, QPointF(at), QPointF(port->mapToGlobal(at)), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(port, &e);
            }
        } else {
            w.specservbut->click();
        }
        // Server and collector are checked together: the same server number on another collector
        // would be a different server.
        EXPECT_EQ(korv::gadint(w.temparr, rec, 0), own);
        EXPECT_EQ(korv::gadint(w.temparr, rec, 1), 1);
        EXPECT_EQ(korv::gadint(w.temparr, rec, 2), c.type);
        EXPECT_TRUE(w.gadgetlist->item(0)->text().endsWith(QStringLiteral(" (") + ownname + u')'))
            << w.gadgetlist->item(0)->text().toStdString();
    }
}

// A gadget added with "New" and not saved outlives the automatic update and "Update now"; once
// the list is back to what was read, an update reads the gadget table again.
TEST_F(BackgroundSim, AnUpdateKeepsGadgetsNotSavedYet)
{
    std::unique_ptr<Tgadgetcontrol_f> w(new Tgadgetcontrol_f(nullptr));
    w->buildcontent();
    ASSERT_EQ(w->gadgetlist->count(), 0);
    ui.whileOpen([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(top);
                d && d->windowTitle().startsWith(QStringLiteral("Which")))
                d->findChild<QComboBox *>()->setEditText(QStringLiteral("Mounts"));
    });
    ui.answer(plat::Answer::Ok);
    w->newbutClick();
    ASSERT_EQ(w->gadgetlist->count(), 1);

    // Both ways of reading the table again are tried in turn. Either one would empty the list
    // here, since the stored table has no gadgets yet.
    w->updatecontent();
    w->buildcontent();
    ASSERT_EQ(w->gadgetlist->count(), 1);
    EXPECT_EQ(w->gadgetlist->item(0)->text(), QStringLiteral("Mounts (Current server)"));

    // Deleted again, nothing is left unsaved: the update shows the table as it now is.
    w->delbutClick();
    QByteArray table = defaultgadgetarr();
    korv::newgadget(table, 2);
    // The stored table is changed behind the window's back. The entry "Running processes" can then
    // come from a fresh read alone, not from anything the window still held.
    korv::gadgettable() = table;
    w->updatecontent();
    ASSERT_EQ(w->gadgetlist->count(), 1);
    EXPECT_EQ(w->gadgetlist->item(0)->text(), QStringLiteral("Running processes (Current server)"));
}

TEST_F(BackgroundSim, FavoritesKeepUnknownLinesAndLeaveOutCaptionsWithBrackets)
{
    ctx->favorites = {QStringLiteral("Vaulting settings"), QStringLiteral("Something else entirely")};
    Tmainform_f main;
    korv::buildfavorites(main);
    QMenu *favorites = nullptr;
    for (QAction *a : main.menuBar()->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("Favorites"))
            favorites = a->menu();
    ASSERT_TRUE(favorites);
    // Of the two favorites just one is an item of the menu: the caption that nothing matches gets
    // no entry, but it stays in the stored list.
    ASSERT_EQ(favorites->actions().size(), 3);
    EXPECT_EQ(favorites->actions()[2]->text(), QStringLiteral("Vaulting settings"));
    EXPECT_EQ(favorites->actions()[2]->property("Tag").toInt(), 57);

    auto *w = new Tfavorite_f(nullptr);
    w->buildcontent();
    EXPECT_EQ(w->favlist->count(), 2);
    // The arrows carry their names.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("addlabel"))->text(), QStringLiteral("Add"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("removelabel"))->text(), QStringLiteral("Remove"));
    const QList<QTreeWidgetItem *> all =
        w->menutree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    // Makes sure that the tree was filled; in an empty one the loop below would pass without
    // checking anything.
    ASSERT_GT(all.size(), 50);
    for (QTreeWidgetItem *item : all)
        EXPECT_FALSE(item->text(0).contains(u'(')) << item->text(0).toStdString();
    const QList<QTreeWidgetItem *> audit =
        w->menutree->findItems(QStringLiteral("Audit occupancy"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(audit.size(), 1);
    w->menutree->setCurrentItem(audit.first());
    // The second click adds nothing, as the caption is already in the list: 2 and 1 make 3, not 4.
    w->addbutClick();
    w->addbutClick();
    EXPECT_EQ(w->favlist->count(), 3);
    // Closing is what writes the list. The file then holds the unknown caption in its old place
    // and the new one at the end.
    w->close();
    delete w;
    EXPECT_EQ(korv::loadtextlist(ctx->datafolder + QStringLiteral("favoritelist.txt")),
              QStringList({QStringLiteral("Vaulting settings"), QStringLiteral("Something else entirely"),
                           QStringLiteral("Audit occupancy")}));
    // The same menu object is filled again after the save, so the new favorite can be used without
    // a restart; its place follows the order of the list.
    ASSERT_EQ(favorites->actions().size(), 4);
    EXPECT_EQ(favorites->actions()[3]->text(), QStringLiteral("Audit occupancy"));
}

} // namespace
