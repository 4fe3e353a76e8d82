// The vaulting windows against the simulated collector: records stored only when read whole
// and only on the window's own server, vault numbers, the checkout's one rebuild, the vault
// contents kept by vault number, the info icons of the vaulting window, its reports written and
// opened; and the picture of the vaulting cycle.
#include "core/fileopen.h"
#include "display/detrules.h"
#include "display/detwin.h"
#include "display/gengrid.h"
#include "display/gridmodel.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "sim/collector/faults.h"
#include "sim/collector/ispvaulting.h"
#include "storage/vaultcont.h"
#include "storage/vaultdrawing.h"
#include "storage/vaulting.h"
#include "storage/vaultset.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/tabcaption.h"
#include "wire/clock.h"
#include "wire/trace.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// p lies on the frame of r (QRect's right() and bottom() are one short of the frame).
bool onframe(const QRect &r, QPoint p)
{
    // The edges are worked out as x + width and y + height because the arrows end on the drawn
    // frame. A rectangle at x 10 with width 20 has its frame at 10 and 30, where right() gives 29.
    // Corners count as on the frame, and points inside the rectangle do not.
    const int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    const bool acrossx = p.x() >= left && p.x() <= right, acrossy = p.y() >= top && p.y() <= bottom;
    return (acrossx && (p.y() == top || p.y() == bottom)) || (acrossy && (p.x() == left || p.x() == right));
}

// The result points into d.boxes, so it is good only while that drawing lives and its list is
// unchanged. Callers that pass a window's drawing() straight in use the pointer within the same
// expression. An id that is not there gives null.
const korv::VaultDrawBox *findbox(const korv::VaultDrawing &d, const char *id)
{
    for (const korv::VaultDrawBox &b : d.boxes)
        if (b.id == QLatin1String(id))
            return &b;
    return nullptr;
}

// The result points into d.arrows and has the same lifetime rule as findbox: use it while the
// drawing exists, and expect null for an unknown id.
const korv::VaultDrawArrow *findarrow(const korv::VaultDrawing &d, const char *id)
{
    for (const korv::VaultDrawArrow &a : d.arrows)
        if (a.id == QLatin1String(id))
            return &a;
    return nullptr;
}

TEST(VaultDrawing, FourBoxesJoinedClockwiseWithNothingOverlapping)
{
    korv::VaultDrawInput in;
    // Without this flag the show and print rectangles stay empty, which is what the next test
    // expects of the overview.
    in.buttons = true;
    const korv::VaultDrawing d = korv::vaultdrawing(in);
    const QRect canvas(QPoint(0, 0), d.size);
    const struct
    {
        const char *id;
        const char *caption;
        uint32_t fill;
        bool buttons;
    } boxes[] = {{"library", "Library", 0xE0E0E0, false},
                 {"checkoutlog", "Checkout log", 0xFFFFCC, true},
                 {"vault", "Logical vault", 0xCCFFCC, true},
                 {"returned", "Volumes to be returned", 0x80FFDD, true}};
    ASSERT_EQ(d.boxes.size(), 4);
    // The list collects each rectangle already passed, first the boxes and then the arrow texts.
    // Comparing a new rectangle with all earlier ones checks each pair once, whatever the order of
    // the table.
    QList<QRect> taken;
    for (const auto &c : boxes) {
        SCOPED_TRACE(c.id);
        const korv::VaultDrawBox *b = findbox(d, c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->lines, QStringList{QLatin1String(c.caption)});
        EXPECT_EQ(b->fill, c.fill);
        EXPECT_TRUE(canvas.contains(b->rect));
        for (const QRect &r : taken)
            EXPECT_FALSE(r.intersects(b->rect));
        taken.append(b->rect);
        // Empty button rectangles mean that the box has no buttons. The library is the one box
        // here without them, even though the drawing was asked for with buttons.
        EXPECT_EQ(b->show.isEmpty(), !c.buttons);
        EXPECT_EQ(b->print.isEmpty(), !c.buttons);
        if (c.buttons) { // side by side inside the box, below its caption
            EXPECT_TRUE(b->rect.contains(b->show) && b->rect.contains(b->print));
            EXPECT_FALSE(b->show.intersects(b->print));
            // Twenty pixels below the top of the box are kept for the caption line, so a layout
            // that moves the buttons up over the text fails here.
            EXPECT_GE(b->show.top(), b->rect.top() + 20);
        }
    }
    const struct
    {
        const char *id, *from, *to;
        QStringList lines;
    } arrows[] = {
        {"checkout", "library", "checkoutlog", {QStringLiteral("Volumes are checked out")}},
        {"tovault", "checkoutlog", "vault", {QStringLiteral("Volumes are moved to the vault")}},
        {"release",
         "vault",
         "returned",
         {QStringLiteral("Volumes are released from"), QStringLiteral("the offsite status")}},
        {"checkin",
         "returned",
         "library",
         {QStringLiteral("Volumes are checked"), QStringLiteral("into the library")}},
    };
    ASSERT_EQ(d.arrows.size(), 4);
    const QList<QRect> boxrects = taken;
    for (const auto &c : arrows) {
        SCOPED_TRACE(c.id);
        const korv::VaultDrawArrow *a = findarrow(d, c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->from, QLatin1String(c.from));
        EXPECT_EQ(a->to, QLatin1String(c.to));
        // The tail has to touch the box the arrow leaves and the head the box it enters. Swapped
        // ends or a gap between arrow and box fail even when the from and to ids are right.
        EXPECT_TRUE(onframe(findbox(d, c.from)->rect, a->tail));
        EXPECT_TRUE(onframe(findbox(d, c.to)->rect, a->head));
        EXPECT_EQ(a->lines, c.lines);
        EXPECT_FALSE(a->running);
        EXPECT_EQ(a->colour, 0x000000u);
        EXPECT_TRUE(canvas.contains(a->textrect));
        for (const QRect &r : taken) // neither on a box nor on another arrow's text
            EXPECT_FALSE(r.intersects(a->textrect));
        taken.append(a->textrect);
    }
}

TEST(VaultDrawing, RunningRoutinesAndTheRecordsShowInThePicture)
{
    // A running checkout or checkin widens and colours its own arrow only.
    const struct
    {
        bool co, ci;
        const char *running;
    } states[] = {{true, false, "checkout"}, {false, true, "checkin"}};
    // Each state sets one flag and then looks at all arrows, so a flag that also marks a
    // neighbouring arrow is caught. The marked arrow has to turn 0x008000 while the others stay
    // black.
    for (const auto &st : states) {
        korv::VaultDrawInput in;
        in.checkoutRunning = st.co;
        in.checkinRunning = st.ci;
        for (const korv::VaultDrawArrow &a : korv::vaultdrawing(in).arrows) {
            SCOPED_TRACE(a.id.toStdString());
            const bool mine = a.id == QLatin1String(st.running);
            EXPECT_EQ(a.running, mine);
            EXPECT_EQ(a.colour, mine ? 0x008000u : 0x000000u);
        }
    }

    // The vault settings: the library entries in use, in entry order, and the default vault
    // when it is in use.
    tvaultrec rec;
    // The entries cover the ways a library can drop out of the caption. Entry 2 has a name but is
    // not in use, entry 3 is never set and entry 5 is in use with an empty name. What is left is
    // "LIB1, LIB4", without a stray comma for entry 5.
    const struct
    {
        int entry;
        bool inuse;
        const char16_t *name;
    } libs[] = {{1, true, u"LIB1"}, {2, false, u"OLDLIB"}, {4, true, u"LIB4"}, {5, true, u""}};
    for (const auto &l : libs) {
        rec.setLibInUse(l.entry, l.inuse);
        ASSERT_TRUE(rec.setLibName(l.entry, l.name));
    }
    tvaultctrl vaults;
    // Vault 1 is in use and named, while vault 2 has a name and is not in use. As default, 2
    // therefore adds no line, and neither does 31, which was never set up. The box then keeps its
    // caption alone.
    vaults.setInuse(1, true);
    ASSERT_TRUE(vaults.setName(1, u"VAULT1"));
    ASSERT_TRUE(vaults.setName(2, u"GONE"));
    const struct
    {
        int vault;
        QStringList lines;
    } defaults[] = {{1, {QStringLiteral("Logical vault"), QStringLiteral("Default vault: VAULT1")}},
                    {2, {QStringLiteral("Logical vault")}},
                    {31, {QStringLiteral("Logical vault")}}};
    for (const auto &c : defaults) {
        SCOPED_TRACE(c.vault);
        const korv::VaultDrawing d = korv::vaultdrawing(korv::vaultdrawinput(rec, vaults, c.vault));
        EXPECT_EQ(findbox(d, "vault")->lines, c.lines);
        EXPECT_EQ(findbox(d, "library")->lines,
                  (QStringList{QStringLiteral("Library"), QStringLiteral("LIB1, LIB4")}));
        for (const korv::VaultDrawBox &b : d.boxes)
            EXPECT_TRUE(b.show.isEmpty() && b.print.isEmpty()); // the overview has no buttons
    }
}

// The fixture puts demo vaulting data on the simulated collector and a hand-driven clock under the
// windows. The collector, the request recorder, the answers to messages and the server slots come
// from the base. Tests open their windows through open(), so that TearDown can delete them before
// the simulator goes.
struct Vaulting : testsupport::OpsSim
{
    void SetUp() override
    {
        OpsSim::SetUp();
        // A fatal assertion inside the base SetUp returns from that function only, so it has to be
        // asked for here before svc is used.
        if (HasFatalFailure())
            return;
        sim::writeDemoVaulting(svc->collector());
        // The clock is a member of the fixture and is handed over by address. TearDown therefore
        // sets it back to null while the member still exists. With it in place, a timed refresh
        // falls due when a test calls advance().
        korv::setClock(&clock);
    }
    void TearDown() override
    {
        // The windows go first, while the clock and the collector they use are still there. A
        // window that a test has deleted itself left a null QPointer behind, and deleting null
        // does nothing.
        for (QPointer<Tjform> &w : wins)
            delete w.data();
        korv::setClock(nullptr);
        OpsSim::TearDown();
    }
    // W needs a kWinnum and a constructor taking a parent, a flag and that number. The window
    // reads from its server inside settarget, so faults and message answers for the opening have
    // to be set before this call. The fixture deletes the window; a test may delete it earlier.
    template <class W> W *open(const QString &server)
    {
        auto *w = new W(nullptr, false, W::kWinnum);
        wins.append(w);
        w->settarget(server, 0);
        return w;
    }
    // Lists the recorded requests with this key, in the order they were recorded, as
    // server|p1|p2|p3|p4. Empty parts keep their bars: clearing slot 3 of vault 2 reads
    // "SRV1|N|2|3|".
    QStringList keys(const QString &key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.server + u'|' + r.p1 + u'|' + r.p2 + u'|' + r.p3 + u'|' + r.p4;
        return out;
    }
    int uploads() const
    {
        // Counts the recorded requests whose key starts with Z. The bool adds 0 or 1 for each
        // request.
        int n = 0;
        for (const sim::RecordedRequest &r : rec->requests())
            n += r.key.startsWith(u"Z");
        return n;
    }
    korv::ManualClock clock;
    QList<QPointer<Tjform>> wins;
};

TEST_F(Vaulting, SettingsNotReadWholeAreNeverStored)
{
    // A download that failed, or came short with return code 0: the window says so, and
    // neither "&Ok" nor "Test access" sends anything.
    const QByteArray vaultsBefore = svc->collector().record('G', -1);
    const QByteArray serverBefore = svc->collector().record('D', slots[0]);
    const QByteArray globalBefore = svc->collector().record('A', -1);
    // Each case breaks one of the downloads made on opening. A "short" fault delivers half of the
    // record with return code 0: 4246 of 8492 bytes, 6262 of 12524, 1100 of 2200. The window
    // therefore has to compare lengths and cannot go by the return code.
    const struct
    {
        const char *fault;
        const char *told; // on opening; empty: no message then
    } cases[] = {
        {"rc=3@X/U", "The vault list could not be read: return code 3"},
        {"rc=9995@X/L", "The selected server is unknown to the collector"},
        {"rc=9995@X/H", "The selected server is unknown to the collector"},
        {"cut@X/L", "Unknown communicaton error with the collector"},
        {"short@X/L", "sent 4246 bytes of settings instead of 8492"},
        {"short@X/U", "sent 6262 bytes of settings instead of 12524"},
        {"short@X/H", "sent 1100 bytes of settings instead of 2200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        // A fault without "once" stays in force, so the one from the case before has to go or two
        // would act together.
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QLatin1String(c.fault)));
        const size_t shown = ui->shown().size();
        // The answer is queued before the window opens, because the message comes up and is
        // answered inside open().
        if (*c.told)
            ui->answer(plat::Answer::Ok);
        Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
        if (*c.told) {
            ASSERT_EQ(ui->shown().size(), shown + 1);
            EXPECT_TRUE(ui->shown().back().text.contains(QLatin1String(c.told)))
                << ui->shown().back().text.toStdString();
        }
        // Forgets the requests made while opening, so that what is checked below was sent by the
        // two buttons.
        rec->clear();
        for (QPushButton *b : {w->findChild<QPushButton *>(QStringLiteral("testunix")), w->okbut}) {
            ui->answer(plat::Answer::Ok);
            b->click();
            EXPECT_TRUE(
                ui->shown().back().text.contains(u"could not be read from the collector. Nothing is saved"))
                << ui->shown().back().text.toStdString();
        }
        // P/L is the request that saving a job sends, so neither record uploads nor a job may have
        // gone out after the refusal.
        EXPECT_EQ(uploads(), 0);
        EXPECT_TRUE(keys(QStringLiteral("P/L")).isEmpty());
        EXPECT_TRUE(keys(QStringLiteral("U/G")).isEmpty());
        // Deleting the window here keeps one window per case. The fixture's QPointer to it becomes
        // null, so TearDown does not delete it a second time.
        delete w;
    }
    EXPECT_EQ(svc->collector().record('G', -1), vaultsBefore);
    EXPECT_EQ(svc->collector().record('D', slots[0]), serverBefore);
    EXPECT_EQ(svc->collector().record('A', -1), globalBefore);

    // The vault contents: a vault list that came short shows no vault and asks for no slots.
    svc->clearFaults();
    svc->addFault(*sim::parseFault(QStringLiteral("short@X/U")));
    ui->answer(plat::Answer::Ok);
    rec->clear();
    Tvaultcont_f *cont = open<Tvaultcont_f>(QStringLiteral("SRV1"));
    EXPECT_TRUE(ui->shown().back().text.contains(u"instead of 12524"));
    // Index -1 is a combo box without a selection. With no vault chosen there is no number to ask
    // slots for, so no V/M request may appear.
    EXPECT_EQ(cont->vaultselect->currentIndex(), -1);
    EXPECT_TRUE(keys(QStringLiteral("V/M")).isEmpty());

    // The vaulting window: a status that came short while a checkout runs is not shown.
    svc->clearFaults();
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    // locaterow looks for a text in one column, here column 1 of the job list, and gives a
    // negative row when it is not found. The job has to be selected first because executejob takes
    // its job from the list's selection.
    w->hg1->hg->selectrow(w->hg1->hg->locaterow(1, QStringLiteral("Checkout")));
    ui->answer(plat::Answer::Ok);
    w->executejob();
    // The fault is added after the job has started and acts once. It therefore hits the next
    // status refresh, and the one after that is read whole again.
    svc->addFault(*sim::parseFault(QStringLiteral("short,once@X/R")));
    clock.advance(Tvaulting_f::kStatusMs);
    // Advancing the clock makes the refresh due, and the event loop then has to run for it to
    // reach the window. The two calls belong together throughout these tests.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->costat->isHidden());
    EXPECT_FALSE(w->cancelco->isEnabled());
    EXPECT_FALSE(findarrow(w->drawing->drawing(), "checkout")->running);
    clock.advance(Tvaulting_f::kStatusMs); // read whole again: the checkout shows as running
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->costat->isHidden());
    EXPECT_TRUE(w->cancelco->isEnabled());
    // A status that cannot be read at all offers no cancel of a checkout it cannot see.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@X/R")));
    clock.advance(Tvaulting_f::kStatusMs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->cancelco->isEnabled());
    rec->clear();
    // In Qt, click() on a disabled button does nothing, so this press must not send the V/W
    // request.
    w->cancelco->click();
    EXPECT_TRUE(keys(QStringLiteral("V/W")).isEmpty());
}

TEST_F(Vaulting, LibrariesNotReadStayInTheSettingsStored)
{
    // The libraries cannot be read while the window opens: the settings stored afterwards keep
    // the libraries they had rather than none.
    tvaultrec before;
    ASSERT_TRUE(before.takedownload(svc->collector().record('D', slots[0])));
    ASSERT_TRUE(before.libInUse(1));
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S")));
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    // The fault is cleared once the window is open, so the store itself goes through. If entries
    // are missing afterwards, they were lost because of the failed library read and not because of
    // a failed upload.
    svc->clearFaults();
    w->okbut->click();
    tvaultrec after;
    ASSERT_TRUE(after.takedownload(svc->collector().record('D', slots[0])));
    // Library entries are numbered from 1 to libCount. Free entries are compared as well, since
    // their names are part of the settings that have to stay.
    for (int k = 1; k <= tvaultrec::libCount; ++k) {
        EXPECT_EQ(after.libInUse(k), before.libInUse(k)) << k;
        EXPECT_EQ(after.libName(k), before.libName(k)) << k;
    }
}

TEST_F(Vaulting, ALibraryTakingAFreeEntryStartsFromNothingAndSlotsKeepTheirDigits)
{
    // Entry 2 is free and holds what nobody set; LIB1 has more slots than six digits and the
    // second handling.
    db(0, QStringLiteral("INSERT INTO LIBRARIES (LIBRARY_NAME,LIBRARY_TYPE) VALUES ('VLIB2','SCSI')"));
    tvaultrec v;
    ASSERT_TRUE(v.takedownload(svc->collector().record('D', slots[0])));
    v.setLibIoSlots(1, 123456789);
    v.setLibHandling(1, 2);
    // Entry 2 is marked free yet keeps a name, a negative slot count and a handling of 7. If the
    // window carried these over when VLIB2 takes the entry, the slot count or the handling checked
    // below would show it.
    v.setLibInUse(2, false);
    ASSERT_TRUE(v.setLibName(2, u"OLDLIB"));
    v.setLibIoSlots(2, -363761183);
    v.setLibHandling(2, 7);
    ASSERT_EQ(svc->collector().storeRecord('D', slots[0], v.bytes()), 0);

    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    ASSERT_EQ(w->liblist->currentItem()->text(), u"LIB1");
    EXPECT_EQ(w->ioslots->text(), u"123456789");
    // The stored handling counts from 1 and the radio buttons from 0, so handling 2 is
    // handling[1]. The starting value of a new entry, handling 1, is handling[0].
    EXPECT_TRUE(w->handling[1]->isChecked());
    const QList<QListWidgetItem *> found = w->liblist->findItems(QStringLiteral("VLIB2"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Going to another library also puts LIB1's fields away. Its nine-digit slot count has to
    // survive that and the store, which the checks on entry 1 below confirm.
    w->liblist->setCurrentItem(found[0]);
    EXPECT_EQ(w->ioslots->text(), u"0");
    EXPECT_TRUE(w->handling[0]->isChecked());
    w->okbut->click();

    tvaultrec after;
    ASSERT_TRUE(after.takedownload(svc->collector().record('D', slots[0])));
    EXPECT_EQ(after.libIoSlots(1), 123456789);
    EXPECT_EQ(after.libHandling(1), 2);
    EXPECT_TRUE(after.libInUse(2));
    EXPECT_EQ(after.libName(2), u"VLIB2");
    EXPECT_EQ(after.libIoSlots(2), 0);
    EXPECT_EQ(after.libHandling(2), 1);
}

TEST_F(Vaulting, TheJobListShowsItsJobsWhenItsPageIsFirstShown)
{
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    w->show();
    QCoreApplication::processEvents();
    // The page is found by its caption, so the test does not depend on the order of the tabs.
    // Events are processed after showing the window and again after the switch, because the sizes
    // are settled only when the page is laid out.
    for (int i = 0; i < w->tabs->count(); ++i)
        if (w->tabs->tabText(i) == u"Vaulting jobs")
            w->tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    QTableView *view = w->jobs->hg->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    ASSERT_GE(view->model()->rowCount(), 4);
    // The viewport has to hold all rows at their default height, so that no job is hidden behind a
    // scroll bar when the page first comes up.
    EXPECT_GE(view->viewport()->height(),
              view->model()->rowCount() * view->verticalHeader()->defaultSectionSize());
    // Room the page gains goes to the job list, not to the job's pages below it, which need no
    // more than they have.
    const int list = view->viewport()->height(), pages = w->jobpages->height();
    w->resize(w->width(), w->height() + 150);
    QCoreApplication::processEvents();
    EXPECT_GE(view->viewport()->height(), list + 145);
    EXPECT_LE(w->jobpages->height(), pages + 5);
}

// Every tab caption is black on its pale colour, also where the tab is not in front.
TEST_F(Vaulting, TabCaptionsAreBlackOnTheirColours)
{
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    w->show();
    QCoreApplication::processEvents();
    QTabBar *bar = w->pages->tabBar();
    ASSERT_GE(bar->count(), 8);
    // One tab at a time is in front, so going through all of them also measures the captions of
    // the tabs behind. A measured grey of up to 40 passes as black, and the message says where a
    // failing tab stood.
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        EXPECT_LE(testsupport::captiongrey(bar, i), 40) << (i == bar->currentIndex() ? "in front" : "behind");
    }
}

TEST_F(Vaulting, StoresOnItsOwnServerOnly)
{
    const QByteArray srv1before = svc->collector().record('D', slots[0]);
    tsetrec global;
    ASSERT_TRUE(global.takedownload(svc->collector().record('A', -1)));
    // The marker has to be in the global record before the window opens, since the window reads
    // that record then and would store what it read. It is looked for again at the end of the
    // test.
    ASSERT_TRUE(global.setStr(1, u"smtp.test"));
    ASSERT_EQ(svc->collector().storeRecord('A', -1, global.bytes()), 0);
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV2"));
    w->corecv->setText(QStringLiteral("srv2-only@example.net"));
    w->okbut->click();
    tvaultrec two, one;
    // SRV2 keeps its settings in slots[1] and SRV1 in slots[0]. The new text has to arrive in the
    // first while the second stays the same byte for byte.
    ASSERT_TRUE(two.takedownload(svc->collector().record('D', slots[1])));
    EXPECT_EQ(two.str(5), u"srv2-only@example.net");
    EXPECT_EQ(svc->collector().record('D', slots[0]), srv1before);
    tsetrec set;
    ASSERT_TRUE(set.takedownload(svc->collector().record('A', -1)));
    EXPECT_EQ(set.str(1), u"smtp.test"); // the rest of the global settings came back unchanged
}

TEST_F(Vaulting, NewVaultsTakeTheLowestFreeNumberAndVaultsInUseStay)
{
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    // Vaults 1 and 2 are taken in the demo data, so the lowest free number is 3. The number is
    // given on saving to the window's own copy of the list, and nothing has been stored yet.
    w->addvault->click();
    w->vaultname->setText(QStringLiteral("VAULT3"));
    w->savevault->click();
    EXPECT_TRUE(w->vaultctrl.inuse(3));
    EXPECT_EQ(w->vaultctrl.name(3), u"VAULT3");
    // The overview shows the default vault the window would store.
    EXPECT_EQ(findbox(w->overview->drawing(), "vault")->lines.value(1), u"Default vault: VAULT1");
    // The entries of the combo box carry the vault number as their data. Looking for 3 there finds
    // the vault whatever its position.
    w->defvault->setCurrentIndex(w->defvault->findData(3));
    EXPECT_EQ(findbox(w->overview->drawing(), "vault")->lines.value(1), u"Default vault: VAULT3");

    // Vault 1 is the servers' default: the collector refuses to let it go.
    for (int i = 0; i < w->vaultlist->count(); ++i)
        if (w->vaultlist->item(i)->data(Qt::UserRole).toInt() == 1)
            w->vaultlist->setCurrentRow(i);
    ui->answer(plat::Answer::Ok);
    w->delvault->click();
    EXPECT_EQ(ui->shown().back().text,
              u"There are still one or more servers using this vault, you cannot delete it");
    EXPECT_TRUE(w->vaultctrl.inuse(1));

    // With 1 to 29 taken, "Save" of a new vault says so.
    for (int n = 1; n < 30; ++n)
        w->vaultctrl.setInuse(n, true);
    w->addvault->click();
    w->vaultname->setText(QStringLiteral("ONE MORE"));
    ui->answer(plat::Answer::Ok);
    w->savevault->click();
    EXPECT_TRUE(ui->shown().back().text.contains(u"1 to 29"));
}

TEST_F(Vaulting, StoringTheVaultListKeepsWhatAnotherConsoleChangedMeanwhile)
{
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    // Here: vault 2 gets a new description, a new vault (number 3) comes and becomes the
    // server's default.
    w->vaultlist->setCurrentRow(w->defvault->findData(2));
    w->editvault->click();
    w->vaultdesc->setPlainText(QStringLiteral("Second site, new building"));
    w->savevault->click();
    w->addvault->click();
    w->vaultname->setText(QStringLiteral("MINE"));
    w->savevault->click();
    ASSERT_EQ(w->vaultctrl.name(3), u"MINE");
    w->defvault->setCurrentIndex(w->defvault->findData(3));

    // Meanwhile another console adds its own vault 3 and describes vault 1 anew.
    tvaultctrl other;
    ASSERT_TRUE(other.takedownload(svc->collector().record('G', -1)));
    other.setInuse(3, true);
    ASSERT_TRUE(other.setName(3, u"OTHER"));
    ASSERT_TRUE(other.setDesc(1, u"Moved to the new site"));
    ASSERT_EQ(svc->collector().storeRecord('G', -1, other.bytes()), 0);

    // "Ok" has to merge the two lists by what each side changed. Number 3 is now taken by OTHER,
    // so MINE moves to 4 and the default chosen as 3 is stored as 4. Each description comes from
    // the side that edited it: vault 1 from the other console, vault 2 from here.
    w->okbut->click();
    tvaultctrl stored;
    ASSERT_TRUE(stored.takedownload(svc->collector().record('G', -1)));
    EXPECT_EQ(stored.name(3), u"OTHER");
    EXPECT_EQ(stored.desc(1), u"Moved to the new site");
    EXPECT_EQ(stored.desc(2), u"Second site, new building");
    EXPECT_TRUE(stored.inuse(4));
    EXPECT_EQ(stored.name(4), u"MINE");
    tvaultrec srv1;
    ASSERT_TRUE(srv1.takedownload(svc->collector().record('D', slots[0])));
    EXPECT_EQ(srv1.intv(tvaultrec::intDefaultVault), 4); // the default followed its vault
}

TEST_F(Vaulting, ANewJobIsEditedSavedAndReadBack)
{
    // The record's retain days are not a new job's.
    tvaultrec srv1;
    ASSERT_TRUE(srv1.takedownload(svc->collector().record('D', slots[0])));
    // 30 and 14 differ from the 8 and 8 a new job is expected to show, so values leaking from the
    // server record into the editor would be seen.
    srv1.setIntv(11, 30);
    srv1.setIntv(12, 14);
    ASSERT_EQ(svc->collector().storeRecord('D', slots[0], srv1.bytes()), 0);
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    const QString listed = w->currentjobname; // the first job, loaded when the window opened
    ASSERT_FALSE(listed.isEmpty());

    // A reply without a name creates nothing, and says so.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=0,once@Q/K")));
    ui->answer(plat::Answer::Ok);
    w->newjob->click();
    EXPECT_EQ(ui->shown().back().text,
              u"The collector gave no file name for a new job, so no job was created.");
    EXPECT_EQ(w->currentjobname, listed);

    w->newjob->click();
    const QString name = w->currentjobname;
    EXPECT_EQ(name, u"vjob0005.txt"); // the demo server holds vjob0001.txt to vjob0004.txt
    EXPECT_EQ(w->jobnamelab->text(), u"Job name : vjob0005.txt");
    EXPECT_TRUE(w->savejob->isEnabled());
    EXPECT_EQ(w->jobdesc->text(), QString());
    EXPECT_EQ(w->retaindb->text(), u"8");
    EXPECT_EQ(w->retainsnap->text(), u"8");

    // A release job every Wednesday at 21:35.
    w->jobdesc->setText(QStringLiteral("Wednesday release, site \"B\""));
    // The editor's indexes become the stored numbers below. sched[1] gives SCHTYPE=2 and page 1
    // gives JOB=2, both one higher. The weekday index 2 and the hour index 21 are stored as they
    // are. The minute list goes in steps of five, so index 7 is 35.
    w->sched[1]->setChecked(true);
    w->wday->setCurrentIndex(2);
    w->hour->setCurrentIndex(21);
    w->minute->setCurrentIndex(7);
    w->jobpages->setCurrentIndex(1);
    w->retaindb->setText(QStringLiteral("12"));
    w->resnap->setChecked(false);
    w->reironm->setChecked(true);
    // "Update now" lists the jobs again and leaves the job being edited as it is.
    w->updatecontent();
    EXPECT_EQ(w->currentjobname, name);
    EXPECT_EQ(w->jobdesc->text(), u"Wednesday release, site \"B\"");
    EXPECT_EQ(w->retaindb->text(), u"12");
    EXPECT_EQ(w->jobpages->currentIndex(), 1);

    rec->clear();
    w->savejob->click();
    // The job is sent as one text of NAME=value lines, each ended by carriage return and line
    // feed. Order and spelling are compared exactly. Check boxes become 1 or 0, so the one
    // switched off above gives RESNAP=0, and the quotes in the description go through unescaped.
    const QString text = QStringLiteral("SCHTYPE=2\r\nSCHWDAY=2\r\nSCHHTIME=21\r\nSCHMTIME=35\r\n"
                                        "DESC=Wednesday release, site \"B\"\r\nACTIVE=1\r\nJOB=2\r\n"
                                        "RECOPY=1\r\nREPRIM=1\r\nREDB=1\r\nRESNAP=0\r\nRETAINDB=12\r\n"
                                        "RETAINSNAP=8\r\nREIRONM=1\r\n");
    EXPECT_EQ(keys(QStringLiteral("P/L")), QStringList{QStringLiteral("SRV1|L|vjob0005.txt|") + text + u'|'});

    // Another window reads the job back from the collector.
    Tvaultset_f *again = open<Tvaultset_f>(QStringLiteral("SRV1"));
    Theadgrid_f *hg = again->jobs->hg;
    // Column 3 of the job list holds the file name, column 0 the description and column 1 the kind
    // of job. The file name is used for the search because it identifies the job.
    const int row = hg->locaterow(3, name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(hg->cellat(0, row), u"Wednesday release, site \"B\"");
    EXPECT_EQ(hg->cellat(1, row), u"Release");
    // Picking the row loads its job into the editor.
    hg->selectrow(row);
    again->loadjob();
    EXPECT_EQ(again->currentjobname, name);
    EXPECT_EQ(again->jobdesc->text(), u"Wednesday release, site \"B\"");
    EXPECT_TRUE(again->sched[1]->isChecked());
    EXPECT_EQ(again->wday->currentText(), u"Wednesday");
    EXPECT_EQ(again->hour->currentText(), u"21");
    EXPECT_EQ(again->minute->currentText(), u"35");
    EXPECT_EQ(again->jobpages->currentIndex(), 1);
    EXPECT_EQ(again->retaindb->text(), u"12");
    EXPECT_EQ(again->retainsnap->text(), u"8");
    EXPECT_TRUE(again->redb->isChecked());
    EXPECT_FALSE(again->resnap->isChecked());
    EXPECT_TRUE(again->reironm->isChecked());
}

TEST_F(Vaulting, ACheckoutJobIsNotStoredWithoutTheVaultsItNames)
{
    // The vault list cannot be read as the window opens: the checkout job it loads names its
    // vault from that list, so saving it would store a vault the job never had.
    const auto job = [this] {
        return svc->collector().files(sim::Area::Server, slots[0]).read(QStringLiteral("vjob0001.txt"));
    };
    const std::optional<QByteArray> before = job();
    ASSERT_TRUE(before.has_value());
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@X/U")));
    ui->answer(plat::Answer::Ok);
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    // The fault is gone before the job is saved. The refusal must therefore come from the window
    // remembering that it has no vault list, and not from a new failed request.
    svc->clearFaults();
    Theadgrid_f *hg = w->jobs->hg;
    hg->selectrow(hg->locaterow(3, QStringLiteral("vjob0001.txt")));
    w->loadjob();
    // The job pages count from 0 and the job kinds from 1, so the page index is the kind less one.
    ASSERT_EQ(w->jobpages->currentIndex(), tvaultjob::Checkout - 1);
    rec->clear();
    ui->answer(plat::Answer::Ok);
    w->savejob->click();
    EXPECT_TRUE(ui->shown().back().text.startsWith(u"The vault list could not be read from the collector"))
        << ui->shown().back().text.toStdString();
    EXPECT_TRUE(keys(QStringLiteral("P/L")).isEmpty());
    EXPECT_EQ(job(), before);

    // A checkin job names no vault: it is saved as read.
    hg->selectrow(hg->locaterow(3, QStringLiteral("vjob0003.txt")));
    w->loadjob();
    w->savejob->click();
    // The recorder was last cleared before the refused save, so a count of one covers both
    // attempts: nothing from the checkout job and one request from the checkin job.
    EXPECT_EQ(keys(QStringLiteral("P/L")).size(), 1);
}

TEST_F(Vaulting, DetailsShowTheScriptLineOfTheJobOnScreenAndCopyIt)
{
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    Theadgrid_f *hg = w->jobs->hg;
    const int row = hg->locaterow(3, QStringLiteral("vjob0003.txt"));
    ASSERT_GE(row, 0);
    hg->selectrow(row);
    w->loadjob();
    ASSERT_EQ(w->currentjobname, u"vjob0003.txt");

    const QString line = QStringLiteral("issue message I \"Korvane start vjob0003.txt\"");
    // A known text on the clipboard makes sure that the line found there later was put there by
    // the copy button.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString edited, selected;
    // The dialog holds up the click on "Details" until it is answered, so the look inside it is
    // set up beforehand and runs while it is open. The texts are copied into locals so that they
    // can be compared after the dialog has closed.
    ui->whileOpen([&] {
        auto *dlg = w->findChild<Tvaultscript_f *>();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->jobname, u"vjob0003.txt");
        edited = dlg->jobedit->text();
        EXPECT_TRUE(dlg->jobedit->isReadOnly());
        auto *copy = dlg->findChild<QPushButton *>(QStringLiteral("copybut"));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->text(), u"Copy to clipboard");
        copy->click();
        selected = dlg->jobedit->selectedText();
    });
    ui->answer(plat::Answer::Cancel);
    w->details->click();
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_EQ(ui->shown().back().caption, u"How to start a vaulting job from a script");
    EXPECT_EQ(ui->shown().back().text, line);
    EXPECT_EQ(edited, line);
    EXPECT_EQ(selected, line);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
}

TEST_F(Vaulting, StoringTracesEachStep)
{
    QTemporaryDir tracedir;
    ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    Tvaultset_f *w = open<Tvaultset_f>(QStringLiteral("SRV1"));
    w->okbut->click();
    // The log is stopped before the file is read, so that the steps of the save are complete in
    // it.
    stopdebuglog();
    QFile f(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList steps;
    for (const QString &line : QString::fromUtf8(f.readAll()).remove(u'\r').split(u'\n'))
        if (const qsizetype at = line.indexOf(u"vaultset savedata"); at >= 0)
            steps << line.mid(at + 18);
    QStringList expected{QStringLiteral("start")};
    // The whole list is compared, so the order and the repeat of 215 count as well. A step added
    // to, dropped from or moved within the save needs the same change here.
    for (int tag : {111, 112, 215, 215, 216, 217, 219, 221, 222, 223, 224, 225, 227,
                    230, 231, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410})
        expected << QStringLiteral("1 : %1").arg(tag);
    for (int step = 2; step <= 8; ++step)
        expected << QString::number(step);
    expected << QStringLiteral("end");
    EXPECT_EQ(steps, expected);
}

TEST_F(Vaulting, AStatusNotReadIsToldOnItsPanelsAtEveryRefresh)
{
    // Both panels have to give the reason and hide everything that could be taken for a real
    // status. The cancel button and the arrow in the picture are included because they follow the
    // same status.
    const auto notread = [](Tvaulting_f *w, const char *why) {
        const QString told = QStringLiteral("The status could not be read: ") + QLatin1String(why);
        EXPECT_EQ(w->co3->text(), told);
        EXPECT_EQ(w->ci3->text(), told);
        EXPECT_TRUE(w->co1->isHidden());
        EXPECT_TRUE(w->ci1->isHidden());
        EXPECT_TRUE(w->costat->isHidden());
        EXPECT_TRUE(w->cistat->isHidden());
        EXPECT_FALSE(w->cancelco->isEnabled());
        EXPECT_FALSE(findarrow(w->drawing->drawing(), "checkout")->running);
    };
    const auto tick = [&] {
        clock.advance(Tvaulting_f::kStatusMs);
        QCoreApplication::processEvents();
    };
    // Not read when the window opens: no design texts that read as idle routines.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@X/R")));
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    {
        SCOPED_TRACE("opening");
        notread(w, "return code 12");
    }
    svc->clearFaults();
    w->hg1->hg->selectrow(w->hg1->hg->locaterow(1, QStringLiteral("Checkout")));

    // A checkout seen running, then a refresh that fails: the running marks go with the read.
    for (const char *fault : {"rc=12@X/R", "short@X/R"}) {
        SCOPED_TRACE(fault);
        ui->answer(plat::Answer::Ok);
        w->executejob();
        tick();
        ASSERT_FALSE(w->costat->isHidden());
        ASSERT_FALSE(w->co1->isHidden());
        svc->addFault(*sim::parseFault(QLatin1String(fault)));
        tick();
        // The first letter of the fault tells the cases apart: "rc=..." is reported by its return
        // code, "short" by its length. Half of 2152 bytes is 1076.
        notread(w, *fault == 'r' ? "return code 12" : "the collector sent 1076 bytes instead of 2152");
        svc->clearFaults();
        // One good refresh has to bring everything back: the running mark, the checkin panel, the
        // cancel button and the text of the checkout panel.
        tick();
        EXPECT_FALSE(w->costat->isHidden());
        EXPECT_FALSE(w->ci1->isHidden());
        EXPECT_TRUE(w->cancelco->isEnabled());
        EXPECT_TRUE(w->co3->text().startsWith(u"Checking out"));
    }
}

TEST_F(Vaulting, EligibleVolumesFillTheirColumnsAndAReturnedVolumeLeavesTheList)
{
    const QString pool =
        db(0, QStringLiteral("SELECT STGPOOL_NAME FROM STGPOOLS WHERE POOLTYPE LIKE 'COPY%'")).value(0);
    ASSERT_FALSE(pool.isEmpty());
    // The volume is given values that differ from column to column, so that a value shown in the
    // wrong column is noticed. The pool name is bound to the question mark.
    db(0,
       QStringLiteral("INSERT INTO VOLUMES (VOLUME_NAME,STGPOOL_NAME,PCT_UTILIZED,STATUS,LAST_WRITE_DATE) "
                      "VALUES ('VLT100L8',?,42.5,'FULL','2026-06-01 10:00:00.000000')"),
       {pool});
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    w->hg1->hg->selectrow(w->hg1->hg->locaterow(1, QStringLiteral("Checkout")));
    w->hg1->action(QStringLiteral("eligible"))->trigger();
    Theadgrid_f *got = gengrid_f()->hg;
    const int row = got->locaterow(0, QStringLiteral("VLT100L8"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(got->cellat(1, row), pool);
    // The comparison stops at the seconds, so the test does not depend on how the fraction is
    // shown. The percentage is compared as a number for the same reason, and 42.5 is held exactly
    // in a double.
    EXPECT_TRUE(got->cellat(2, row).startsWith(u"2026-06-01 10:00:00")) << got->cellat(2, row).toStdString();
    EXPECT_EQ(got->cellat(3, row), u"FULL");
    EXPECT_EQ(got->cellat(4, row).toDouble(), 42.5) << got->cellat(4, row).toStdString();

    const int returned = w->hg4->hg->locaterow(0, QStringLiteral("A00002L8"));
    ASSERT_GE(returned, 0);
    ASSERT_GE(w->hg4->hg->locaterow(0, QStringLiteral("A00004L8")), 0);
    w->hg4->hg->selectrow(returned);
    w->hg4->action(QStringLiteral("markreturned"))->trigger();
    // A negative row means that the volume is no longer listed. The second volume has to stay,
    // which shows that the action took out the selected row and did not empty the list.
    EXPECT_LT(w->hg4->hg->locaterow(0, QStringLiteral("A00002L8")), 0);
    EXPECT_GE(w->hg4->hg->locaterow(0, QStringLiteral("A00004L8")), 0);
}

TEST_F(Vaulting, ACheckoutJobEndsInOneRebuild)
{
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    const int row = w->hg1->hg->locaterow(1, QStringLiteral("Checkout"));
    ASSERT_GE(row, 0);
    w->hg1->hg->selectrow(row);

    // A start the collector refuses is told, and not reported as started.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=3,once@V/C")));
    ui->answer(plat::Answer::Ok);
    w->executejob();
    EXPECT_EQ(ui->shown().back().text, u"The job was not started: return code 3");
    // All messages shown so far are searched, not just the last, because a wrong "started" could
    // have come before the error.
    for (const auto &d : ui->shown())
        EXPECT_NE(d.text, u"Job has been started");

    ui->answer(plat::Answer::Ok);
    w->executejob();
    EXPECT_EQ(ui->shown().back().text, u"Job has been started");
    // The count is taken after the start, so that builds made by opening the window or starting
    // the job are not part of the difference.
    const int before = w->builds();
    // While the checkout runs, its arrow in the cycle is drawn as running.
    clock.advance(Tvaulting_f::kStatusMs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(findarrow(w->drawing->drawing(), "checkout")->running);
    EXPECT_FALSE(findarrow(w->drawing->drawing(), "checkin")->running);
    // With the refresh above this makes six. The checkout ends on the way, and the rebuild it
    // causes must happen once: the count has to be exactly one higher, even though refreshes go on
    // afterwards.
    for (int tick = 1; tick < 6; ++tick) {
        clock.advance(Tvaulting_f::kStatusMs);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w->builds(), before + 1);
    EXPECT_FALSE(findarrow(w->drawing->drawing(), "checkout")->running);
}

TEST_F(Vaulting, AReportGoesIntoTheSaveFolderEvenWhenItWasMissingAndNothingOpeningItIsTold)
{
    // A profile whose data folder has no "myfiles" (as a script makes one).
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    // The data folder is given with its trailing slash. The folder below it that takes the reports
    // is left out on purpose, so that writing the first report has to create it.
    korv::state().datafolder = profile.path() + u'/';
    const QString written = profile.path() + QStringLiteral("/myfiles/temp_rep.htm");
    QStringList opened;
    bool takes = true;
    // Takes the place of opening a file on the workstation. It notes the path and returns what the
    // test wants, where false stands for no application taking the file.
    korv::setfileopener([&](const QString &path) {
        opened << path;
        return takes;
    });
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    const struct
    {
        bool checkin;
        korv::ListBlock *list;
        const char *heading;
    } reports[] = {{false, w->hg7, "<h1>Checkout report</h1>"}, {true, w->hg8, "<h1>Checkin report</h1>"}};
    for (const auto &r : reports) {
        SCOPED_TRACE(r.heading);
        // The folder is removed before each kind of report, so each has to create it again.
        // removeRecursively also succeeds for a folder that does not exist, as in the first round.
        ASSERT_TRUE(QDir(profile.path() + QStringLiteral("/myfiles")).removeRecursively());
        ASSERT_GT(r.list->hg->rowcount(), 0);
        r.list->hg->selectrow(0);
        opened.clear();
        takes = true;
        const int before = ui->count();
        w->showreport(r.checkin);
        EXPECT_EQ(opened, QStringList{written});
        EXPECT_EQ(ui->count(), before);
        QFile report(written);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        // Both reports use the same file name, so the heading is what shows that the right one was
        // written.
        EXPECT_TRUE(report.readAll().contains(r.heading));

        takes = false;
        ui->answer(plat::Answer::Ok);
        // The report is written again, but now nothing opens it. That has to give exactly one
        // message, which names the file so that the user can find it.
        w->showreport(r.checkin);
        ASSERT_EQ(ui->count(), before + 1);
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui->shown().back().text,
                  QStringLiteral("No application on this workstation could open ") + written);
    }
}

TEST_F(Vaulting, InfoIconsOpenTheDetailOfTheirColumn)
{
    Tvaulting_f *w = open<Tvaulting_f>(QStringLiteral("SRV1"));
    const struct
    {
        korv::ListBlock *list;
        int col;
        const char *cmd;   // %1 the cell
        const char *title; // %1 the cell
    } icons[] = {{w->hg2, 1, "q vol %1 f=d", "Volume : %1"},
                 {w->hg2, 2, "q libr %1 f=d", "Library : %1"},
                 {w->hg3, 0, "q vol %1 f=d", "Volume : %1"},
                 {w->hg4, 0, "q vol %1 f=d", "Volume : %1"}};
    // Only these columns carry an icon.
    for (korv::ListBlock *l : {w->hg1, w->hg2, w->hg5, w->hg3, w->hg4, w->hg6, w->hg7, w->hg8})
        for (int c = 0; c < l->hg->columncount(); ++c) {
            bool expected = false;
            for (const auto &i : icons)
                expected |= i.list == l && i.col == c;
            EXPECT_EQ(korv::splitformatcode(l->hg->column(c).code).info, expected)
                << l->hg->objectName().toStdString() << " column " << c;
        }
    for (const auto &i : icons) {
        SCOPED_TRACE(i.cmd);
        Theadgrid_f *hg = i.list->hg;
        ASSERT_GT(hg->rowcount(), 0);
        hg->selectrow(0);
        const QString cell = hg->cellat(i.col, 0);
        ASSERT_FALSE(cell.isEmpty());
        rec->clear();
        // The signal is raised directly in place of a mouse click, with the column first and the
        // row second.
        Q_EMIT hg->infoclicked(i.col, 0);
        // The cell's text goes into the command at %1. A volume cell V therefore gives
        // "SRV1|B|-displ=list q vol V f=d||", where the last two parts are empty.
        EXPECT_EQ(keys(QStringLiteral("X/B")),
                  QStringList{QStringLiteral("SRV1|B|-displ=list ") + QLatin1String(i.cmd).arg(cell) +
                              QStringLiteral("||")});
        EXPECT_EQ(det_gendetail_f()->windowTitle(), QLatin1String(i.title).arg(cell));
    }
    // The detail window was not opened through open(), so TearDown does not know it. It is deleted
    // here while the collector still exists.
    delete det_gendetail_f();
}

TEST_F(Vaulting, VaultContentsKeepTheirVaultByNumber)
{
    Tvaultcont_f *w = open<Tvaultcont_f>(QStringLiteral("SRV1"));
    // The vault is chosen by its number, not by its position in the combo box. This number has to
    // survive the list changing underneath.
    w->selectvault(2);
    EXPECT_EQ(w->vaultselect->currentText(), u"VAULT2");
    // Another console adds a vault ahead of it.
    tvaultctrl list;
    ASSERT_TRUE(list.takedownload(svc->collector().record('G', -1)));
    list.setInuse(1, false);
    list.setInuse(1, true);
    ASSERT_TRUE(list.setName(1, u"AHEAD"));
    list.setInuse(0, false);
    ASSERT_EQ(svc->collector().storeRecord('G', -1, list.bytes()), 0);
    // The list is read again with a different entry ahead of vault 2. Both the number and the name
    // shown are checked, since a selection kept by position could end on another vault.
    w->updatecontent();
    EXPECT_EQ(w->vault(), 2);
    EXPECT_EQ(w->vaultselect->currentText(), u"VAULT2");

    rec->clear();
    // The volume name is typed in small letters and has to be sent in capitals. An empty name
    // clears the slot and is sent as an empty last part, with the slot number still in place.
    ASSERT_TRUE(w->setslot(QStringLiteral("3"), QStringLiteral("c00003l8")));
    ASSERT_TRUE(w->setslot(QStringLiteral("3"), QString()));
    EXPECT_EQ(keys(QStringLiteral("V/N")),
              (QStringList{QStringLiteral("SRV1|N|2|3|C00003L8"), QStringLiteral("SRV1|N|2|3|")}));
}

// "Recall from vault" shows the collector's answer, read as the table every V reply is; a
// recall the collector refused is said, not shown as an empty "Info".
TEST_F(Vaulting, RecallFromTheVaultShowsTheAnswerOrWhyNot)
{
    Tvaultcont_f *w = open<Tvaultcont_f>(QStringLiteral("SRV1"));
    w->selectvault(1);
    // A volume in the first of twenty new slots.
    w->list->action(QStringLiteral("addslots"))->trigger();
    ASSERT_TRUE(w->setslot(QStringLiteral("1"), QStringLiteral("VLT001L8")));
    // The contents are read again, so that the row selected below comes from what the collector
    // stored for slot 1.
    w->updatecontent();
    const int row = w->list->hg->locaterow(1, QStringLiteral("VLT001L8"));
    ASSERT_GE(row, 0);
    w->list->hg->selectrow(row);
    const QString volume = QStringLiteral("VLT001L8");
    const struct
    {
        int rc; // 0: the collector answers
        const char *caption, *text;
    } cases[] = {
        {12, "Error", "%1 was not recalled from the vault: return code 12"},
        {0, "Info", "%1 has been recalled from the vault"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        const int rc = c.rc;
        // Returning nullopt leaves the request to the simulated collector, while a LocalReply
        // answers in its place with the return code and no data. rc is captured by value, so the
        // handler does not refer to a loop variable.
        rec->answer(QStringLiteral("V/X"), [rc](const sim::RecordedRequest &) {
            return rc ? std::optional<sim::LocalReply>(sim::LocalReply{rc, {}}) : std::nullopt;
        });
        const int before = ui->count();
        ui->answer(plat::Answer::Ok);
        w->list->action(QStringLiteral("recall"))->trigger();
        // Exactly one message may appear for each recall, so an error followed by an "Info" would
        // fail here.
        ASSERT_EQ(ui->count(), before + 1);
        EXPECT_EQ(ui->shown().back().caption, QLatin1String(c.caption));
        EXPECT_EQ(ui->shown().back().text, QLatin1String(c.text).arg(volume));
    }
}

} // namespace
