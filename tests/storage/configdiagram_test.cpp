// The server configuration diagram: its graph, places, highlight, hits, detail commands and
// printed page on small hand-made configurations; the window against the simulated collector
// (every demo server draws, the requests go to the window's own server, the detail list, the
// pool dialogs, two windows side by side, the print read back).
#include "core/registry.h"
#include "display/listwin.h"
#include "sim/collector/ispserver.h"
#include "storage/config.h"
#include "storage/configgraph.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/runtool.h"
#include "tests/support/scriptedui.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korv::configgraph;

namespace {

QStringList row(std::initializer_list<const char *> cells)
{
    QStringList out;
    for (const char *c : cells)
        out << QString::fromUtf8(c);
    return out;
}

// Two classes: STANDARD backs up to the disk pool BACKUPPOOL (which migrates to TAPEPOOL) and
// archives to TAPEPOOL; LONGTERM backs up to the copy pool's name and has no archive group.
// Two tape classes on LIB1, a FILE class on a directory, a server class, a class with no
// hardware; a disk pool naming another disk pool, one naming a pool that does not exist; a
// drive of a library nobody knows.
Replies chain()
{
    Replies r;
    r.rows[kMgmtClass] = {row({"STANDARD", "STANDARD", "ACTIVE"}), row({"STANDARD", "LONGTERM", "ACTIVE"})};
    r.rows[kDiskPool] = {row({"BACKUPPOOL", "TAPEPOOL"}), row({"SPILL", "BACKUPPOOL"}),
                         row({"ORPHAN", "GONE"})};
    r.rows[kSeqPool] = {row({"TAPEPOOL", "LTO", "PRIMARY"}), row({"COPYPOOL", "LTO2", "COPY"}),
                        row({"FILEPOOL", "FILECLASS", "PRIMARY"}), row({"NODEVC", "", "PRIMARY"})};
    r.rows[kDevClass] = {row({"LTO", "LTO", "LIB1", "", ""}), row({"LTO2", "LTO", "LIB1", "", ""}),
                         row({"FILECLASS", "FILE", "", "", "/tsmfile"}),
                         row({"SRVCLASS", "SERVER", "", "REMOTE1", ""}),
                         row({"ODD", "REMOVABLEFILE", "", "", ""})};
    r.rows[kDrive] = {row({"DRIVE01", "LIB1"}), row({"DRIVE02", "LIB1"}), row({"DRIVE09", "NOSUCHLIB"})};
    r.rows[kBackMarker] = {row({"STANDARD", "STANDARD", "BACKUPPOOL"}),
                           row({"STANDARD", "LONGTERM", "COPYPOOL"})};
    r.rows[kArchMarker] = {row({"STANDARD", "STANDARD", "TAPEPOOL"})};
    return r;
}

int obj(const Graph &g, int kind, const char *name)
{
    return findobject(g, kind, QString::fromUtf8(name));
}

QString classkey(const char *domain, const char *cls)
{
    return QString::fromUtf8(domain) + u'\n' + QString::fromUtf8(cls);
}

} // namespace

TEST(ConfigGraph, BuildsTheLinksOfEachKind)
{
    const Graph g = build(chain());
    // One hardware box per library, directory or server, shared by the classes on it.
    ASSERT_EQ(g.count(kHardware), 4);
    const int lib1 = obj(g, kHardware, "LIB1");
    ASSERT_GE(lib1, 0);
    EXPECT_EQ(g.objects[size_t(obj(g, kDevClass, "LTO"))].next, lib1);
    EXPECT_EQ(g.objects[size_t(obj(g, kDevClass, "LTO2"))].next, lib1);
    const struct
    {
        const char *devclass, *hardware;
        int image;
    } hardware[] = {
        {"LTO", "LIB1", 4}, {"FILECLASS", "/tsmfile", 1}, {"SRVCLASS", "REMOTE1", 6}, {"ODD", "", 0}};
    for (const auto &h : hardware) {
        const Object &hw = g.objects[size_t(g.objects[size_t(obj(g, kDevClass, h.devclass))].next)];
        EXPECT_EQ(hw.kind, kHardware) << h.devclass;
        EXPECT_EQ(hw.ident, QString::fromUtf8(h.hardware)) << h.devclass;
        EXPECT_EQ(hw.image, h.image) << h.devclass;
    }

    const struct
    {
        int kind;
        const char *from;
        int tokind;
        const char *to; // nullptr: no link
    } links[] = {
        {kSeqPool, "TAPEPOOL", kDevClass, "LTO"},
        {kSeqPool, "COPYPOOL", kDevClass, "LTO2"},
        {kDiskPool, "BACKUPPOOL", kSeqPool, "TAPEPOOL"},
        {kDiskPool, "SPILL", 0, nullptr},  // disk to disk: no line
        {kDiskPool, "ORPHAN", 0, nullptr}, // a next pool that does not exist
        {kDrive, "DRIVE01", kHardware, "LIB1"},
        {kDrive, "DRIVE09", 0, nullptr},  // its library is unknown
        {kSeqPool, "NODEVC", 0, nullptr}, // a pool without a device class
    };
    for (const auto &l : links) {
        const int from = obj(g, l.kind, l.from);
        ASSERT_GE(from, 0) << l.from;
        EXPECT_EQ(g.objects[size_t(from)].next, l.to ? obj(g, l.tokind, l.to) : -1) << l.from;
    }

    // The markers sit beside their class; the disk pool of the destination comes first, then a
    // sequential pool of that name. LONGTERM has no archive marker.
    const int std = findobject(g, kMgmtClass, classkey("STANDARD", "STANDARD"));
    const int lt = findobject(g, kMgmtClass, classkey("STANDARD", "LONGTERM"));
    ASSERT_GE(std, 0);
    ASSERT_GE(lt, 0);
    const Object &sc = g.objects[size_t(std)];
    EXPECT_EQ(sc.rect, QRect(20, 25, 49, 30));
    ASSERT_GE(sc.back, 0);
    ASSERT_GE(sc.arch, 0);
    EXPECT_EQ(g.objects[size_t(sc.back)].rect, QRect(79, 25, 30, 15));
    EXPECT_EQ(g.objects[size_t(sc.arch)].rect, QRect(79, 41, 30, 15));
    EXPECT_EQ(g.objects[size_t(sc.back)].exit, QPoint(109, 32));
    EXPECT_EQ(g.objects[size_t(sc.back)].next, obj(g, kDiskPool, "BACKUPPOOL"));
    EXPECT_EQ(g.objects[size_t(sc.arch)].next, obj(g, kSeqPool, "TAPEPOOL"));
    EXPECT_EQ(g.objects[size_t(lt)].rect.y(), 105);
    EXPECT_EQ(g.objects[size_t(lt)].arch, -1);
    EXPECT_EQ(g.objects[size_t(g.objects[size_t(lt)].back)].next, obj(g, kSeqPool, "COPYPOOL"));
}

TEST(ConfigGraph, MarkersFindTheirOwnClassWhateverTheNamesJoinTo)
{
    // "A" + "BSTD" and "AB" + "STD" joined without a separator would be one key.
    Replies r;
    r.rows[kMgmtClass] = {row({"A", "BSTD", "ACTIVE"}), row({"AB", "STD", "ACTIVE"})};
    r.rows[kDiskPool] = {row({"POOLA", ""}), row({"POOLB", ""})};
    r.rows[kBackMarker] = {row({"A", "BSTD", "POOLA"}), row({"AB", "STD", "POOLB"})};
    const Graph g = build(r);
    const Object &a = g.objects[size_t(g.bykind[kMgmtClass][0])];
    const Object &ab = g.objects[size_t(g.bykind[kMgmtClass][1])];
    ASSERT_GE(a.back, 0);
    ASSERT_GE(ab.back, 0);
    EXPECT_EQ(g.objects[size_t(g.objects[size_t(a.back)].next)].ident, "POOLA");
    EXPECT_EQ(g.objects[size_t(g.objects[size_t(ab.back)].next)].ident, "POOLB");
    EXPECT_EQ(g.objects[size_t(a.back)].rect.y(), 25);
    EXPECT_EQ(g.objects[size_t(ab.back)].rect.y(), 105);
}

TEST(ConfigGraph, PlacesRowsAndSizesTheBoxes)
{
    const Graph g = build(chain());
    const struct
    {
        int kind;
        const char *name;
        QRect rect;
    } places[] = {
        {kDiskPool, "SPILL", {25, 105, 49, 30}}, {kSeqPool, "FILEPOOL", {145, 185, 49, 30}},
        {kDevClass, "ODD", {265, 345, 49, 30}},  {kHardware, "REMOTE1", {385, 185, 49, 30}},
        {kDrive, "DRIVE02", {505, 65, 49, 30}}, // drives are 40 apart
    };
    for (const auto &p : places) {
        const Object &o = g.objects[size_t(obj(g, p.kind, p.name))];
        EXPECT_EQ(o.rect, p.rect) << p.name;
        EXPECT_EQ(o.entry, QPoint(p.rect.x(), p.rect.y() + 15)) << p.name;
        EXPECT_EQ(o.exit, QPoint(p.rect.x() + 49, p.rect.y() + 15)) << p.name;
    }
    // Five device classes make the longest column.
    EXPECT_EQ(g.leftsize(), QSize(150, 260));
    EXPECT_EQ(g.rightsize(), QSize(600, 500));
    EXPECT_EQ(build({}).rightsize(), QSize(600, 100));
}

TEST(ConfigGraph, AMarkerClickHighlightsItsPathAndItsLibrarysDrives)
{
    Graph g = build(chain());
    const int std = findobject(g, kMgmtClass, classkey("STANDARD", "STANDARD"));
    const int back = g.objects[size_t(std)].back;
    const int arch = g.objects[size_t(std)].arch;
    const auto names = [&g] {
        QStringList out;
        for (int i : highlighted(g))
            out << QString::number(g.objects[size_t(i)].kind) + u':' + g.objects[size_t(i)].ident;
        return out;
    };
    // A click beside the markers changes nothing.
    EXPECT_EQ(hitmarker(g, QPoint(115, 30)), -1);
    EXPECT_FALSE(highlight(g, hitmarker(g, QPoint(115, 30))));

    ASSERT_EQ(hitmarker(g, QPoint(80, 26)), back);
    ASSERT_TRUE(highlight(g, back));
    EXPECT_EQ(names(), (QStringList{"3:LTO", "4:LIB1", "2:TAPEPOOL", "1:BACKUPPOOL", "5:DRIVE01", "5:DRIVE02",
                                    "6:" + classkey("STANDARD", "STANDARD")}));
    // The next click starts afresh: the archive path has no disk pool; LTO2 shares LIB1 but is
    // not on the path.
    ASSERT_EQ(hitmarker(g, QPoint(100, 50)), arch);
    ASSERT_TRUE(highlight(g, arch));
    EXPECT_EQ(names(), (QStringList{"3:LTO", "4:LIB1", "2:TAPEPOOL", "5:DRIVE01", "5:DRIVE02",
                                    "7:" + classkey("STANDARD", "STANDARD")}));
    // A box is no marker.
    EXPECT_FALSE(highlight(g, obj(g, kSeqPool, "TAPEPOOL")));
    EXPECT_EQ(highlighted(g).size(), 6u);

    // A chain that comes round again ends where it started.
    Graph loop = build(chain());
    const int tape = obj(loop, kSeqPool, "TAPEPOOL");
    const int lto = obj(loop, kDevClass, "LTO");
    loop.objects[size_t(lto)].next = tape;
    const int lback =
        loop.objects[size_t(findobject(loop, kMgmtClass, classkey("STANDARD", "STANDARD")))].back;
    ASSERT_TRUE(highlight(loop, lback));
    EXPECT_EQ(highlighted(loop).size(), 4u); // marker, BACKUPPOOL, TAPEPOOL, LTO; no library, no drive
}

TEST(ConfigGraph, ClicksHitTheBoxStrictlyInside)
{
    const Graph g = build(chain());
    const struct
    {
        QPoint p;
        int kind;
        const char *name; // nullptr: nothing
    } hits[] = {
        {{50, 40}, kDiskPool, "BACKUPPOOL"},
        {{25, 40}, 0, nullptr}, // on the left edge
        {{73, 40}, kDiskPool, "BACKUPPOOL"},
        {{74, 40}, 0, nullptr}, // on the right edge
        {{50, 55}, 0, nullptr}, // on the bottom edge
        {{520, 70}, kDrive, "DRIVE02"},
        {{400, 200}, kHardware, "REMOTE1"},
        {{100, 40}, 0, nullptr}, // between the columns
    };
    for (const auto &h : hits)
        EXPECT_EQ(hitright(g, h.p), h.name ? obj(g, h.kind, h.name) : -1) << h.p.x() << "," << h.p.y();
}

TEST(ConfigGraph, OS390NamesTheHardwareAfterTheDeviceTypeAndReadsNoDrives)
{
    EXPECT_EQ(selecttext(kDrive, true), QString());
    EXPECT_EQ(
        selecttext(kDevClass, true),
        "select devclass_name,devtype,devtype,servername,unit from devclasses where devclass_name<>'DISK'");
    EXPECT_EQ(selecttext(kDrive, false), "select drive_name,library_name from drives");
    EXPECT_EQ(selecttext(kHardware, false), QString());
    // The rows of the OS/390 select: the device type stands where the library would.
    Replies r;
    r.rows[kDevClass] = {row({"C3590", "3590", "3590", "", "3590-1"}),
                         row({"C3590B", "3590", "3590", "", "3590-2"}),
                         row({"CARTS", "CARTRIDGE", "CARTRIDGE", "", ""})};
    const Graph g = build(r);
    ASSERT_EQ(g.count(kHardware), 2);
    EXPECT_EQ(g.objects[size_t(g.bykind[kHardware][0])].ident, "3590");
    EXPECT_EQ(g.objects[size_t(g.bykind[kHardware][1])].ident, "CARTRIDGE");
    EXPECT_EQ(g.count(kDrive), 0);
}

TEST(ConfigGraph, DetailCommandsAndDialogs)
{
    Replies r = chain();
    r.rows[kSeqPool].append(row({"ODD POOL'", "LTO", "PRIMARY"}));
    const Graph g = build(r);
    const int std = findobject(g, kMgmtClass, classkey("STANDARD", "STANDARD"));
    const struct
    {
        int obj;
        const char *command;
        const char *dialog;
    } cases[] = {
        {std, "-displ=list q mg STANDARD active STANDARD f=d", ""},
        {g.objects[size_t(std)].back, "-displ=list q co STANDARD active STANDARD f=d", ""},
        {g.objects[size_t(std)].arch, "-displ=list q co STANDARD active STANDARD t=a f=d", ""},
        {obj(g, kDiskPool, "BACKUPPOOL"), "-displ=list q stg BACKUPPOOL f=d", "Tupdstgdisk_f"},
        {obj(g, kSeqPool, "TAPEPOOL"), "-displ=list q stg TAPEPOOL f=d", "Tupdstgseq_f"},
        {obj(g, kSeqPool, "COPYPOOL"), "-displ=list q stg COPYPOOL f=d", "Tupdstgcopy_f"},
        {obj(g, kDevClass, "LTO"), "-displ=list q devc LTO f=d", ""},
        {obj(g, kHardware, "LIB1"), "-displ=list q libr LIB1 f=d", ""},
        {obj(g, kHardware, ""), "", ""}, // nothing behind the class: nothing to ask
        {obj(g, kDrive, "DRIVE02"), "-displ=list q drive LIB1 DRIVE02 f=d", ""},
        // A name read from the server still goes as one value.
        {obj(g, kSeqPool, "ODD POOL'"), "-displ=list q stg 'ODD POOL''' f=d", "Tupdstgseq_f"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(detailcommand(g, c.obj, &error), QString::fromUtf8(c.command)) << c.command;
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(editdialog(g, c.obj), QString::fromUtf8(c.dialog)) << c.command;
    }
    // A name that cannot travel is refused before anything is sent.
    Replies bad;
    bad.rows[kDevClass] = {row({"BAD\x07", "LTO", "LIB1", "", ""})};
    const Graph b = build(bad);
    QString error;
    EXPECT_EQ(detailcommand(b, b.bykind[kDevClass][0], &error), QString());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ConfigGraph, PrintPlanKeepsOnePageAndNeverDividesByZero)
{
    PrintPage page;
    page.width = 2000;
    page.height = 2900;
    page.top = 100;
    page.xyratio = 1;
    page.textheight = 20;
    // No objects: one row, nothing to place.
    const PrintPlan empty = printplan(Graph{}, page);
    EXPECT_EQ(empty.rows, 1);
    EXPECT_TRUE(empty.boxes.empty());
    EXPECT_TRUE(empty.lines.empty());

    const Graph g = build(chain());
    const PrintPlan plan = printplan(g, page);
    // Five device classes; the row height is limited by the column width (200 / ratio 1).
    EXPECT_EQ(plan.rows, 5);
    EXPECT_EQ(plan.rowheight, 200);
    // Hardware first, then drives, device classes, sequential and disk pools.
    ASSERT_EQ(plan.boxes.size(), 19u);
    EXPECT_EQ(g.objects[size_t(plan.boxes.front().obj)].kind, kHardware);
    EXPECT_EQ(g.objects[size_t(plan.boxes.back().obj)].kind, kDiskPool);
    const auto box = [&](int o) -> const PrintBox & {
        for (const PrintBox &b : plan.boxes)
            if (b.obj == o)
                return b;
        static const PrintBox none;
        return none;
    };
    // Columns at (kind - 1) x 2w + w/2; 70 % boxes, less the caption line and its insets.
    const PrintBox &tape = box(obj(g, kSeqPool, "TAPEPOOL"));
    EXPECT_EQ(tape.picture, QRect(500 + 10, 100, 140 - 20, 140 - 20));
    EXPECT_EQ(tape.caption, QRect(500 - 600, 100 + 140 - 20, 140 + 1200, 20));
    const PrintBox &drive2 = box(obj(g, kDrive, "DRIVE02"));
    EXPECT_EQ(drive2.picture.y(), 100 + 100); // half rows
    EXPECT_EQ(drive2.picture.height(), 70 - 20);
    // Lines run from an exit to the next entry; a drive's from its entry to its library's exit.
    const auto hasline = [&](QPoint a, QPoint b) {
        return std::any_of(plan.lines.begin(), plan.lines.end(),
                           [&](const PrintLine &l) { return l.from == a && l.to == b; });
    };
    EXPECT_TRUE(hasline(tape.exit, box(obj(g, kDevClass, "LTO")).entry));
    EXPECT_TRUE(hasline(drive2.entry, box(obj(g, kHardware, "LIB1")).exit));
    EXPECT_TRUE(hasline(box(obj(g, kDiskPool, "BACKUPPOOL")).exit, tape.entry));
    // TAPEPOOL->LTO, COPYPOOL->LTO2, FILEPOOL->FILECLASS, BACKUPPOOL->TAPEPOOL, five classes to
    // their hardware, two drives.
    EXPECT_EQ(plan.lines.size(), 11u);

    // A long column is cut at 50 rows.
    Replies many;
    for (int i = 0; i < 80; ++i)
        many.rows[kDiskPool].append(row({"P", ""}));
    const PrintPlan cut = printplan(build(many), page);
    EXPECT_EQ(cut.rows, 50);
    EXPECT_EQ(cut.boxes.size(), 50u);
}

// --- the window against the simulated collector ------------------------------------------------

namespace {

class ConfigWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    void TearDown() override { EXPECT_EQ(ui->unused(), 0); }

    std::unique_ptr<Tconfig_f> open(const QString &server)
    {
        auto w = std::make_unique<Tconfig_f>(nullptr);
        w->settarget(server, 0);
        return w;
    }
    // A statement straight on a demo server; the first cells of its rows.
    QStringList db(const QString &server, const QString &sql)
    {
        QStringList out;
        for (int s = 0; s < tservrow::count; ++s)
            if (servarr.row(0)[s].inuse() && servarr.row(0)[s].con(tservrec::conName) == server)
                demo.svc->collector().withIsp(s, [&](sim::IspServer &isp) {
                    QList<QVariantList> rows;
                    isp.db().query(sql, {}, &rows);
                    for (const QVariantList &r : rows)
                        out << r.value(0).toString();
                    return sim::IspResult{};
                });
        return out;
    }
    static QPoint centre(const Tconfig_f &w, int kind, const char *name)
    {
        const int o = findobject(w.graph, kind, QString::fromUtf8(name));
        return o < 0 ? QPoint(-100, -100) : w.graph.objects[size_t(o)].rect.center();
    }

    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace

TEST_F(ConfigWindow, EveryDemoServerDrawsItsHierarchy)
{
    int servers = 0;
    for (int s = 0; s < tservrow::count; ++s) {
        const tservrec &rec = servarr.row(0)[s];
        if (!rec.inuse())
            continue;
        const QString name = rec.con(tservrec::conName);
        SCOPED_TRACE(name.toStdString());
        ++servers;
        demo.rec->clear();
        auto w = open(name);
        const Graph &g = w->graph;
        bool answered = false;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            answered = answered || r.rc == 0;
        if (!answered) {
            // The demo's server that stopped answering: an empty diagram, and the status line
            // says why.
            EXPECT_TRUE(g.objects.empty());
            EXPECT_FALSE(w->list->status->isHidden());
            EXPECT_FALSE(w->list->status->text().isEmpty());
            continue;
        }
        for (const sim::RecordedRequest &r : demo.rec->requests())
            EXPECT_EQ(r.rc, 0) << r.p1.toStdString();
        EXPECT_EQ(g.count(kMgmtClass),
                  db(name, QStringLiteral("SELECT COUNT(*) FROM MGMTCLASSES WHERE SET_NAME='ACTIVE'"))
                      .value(0)
                      .toInt());
        EXPECT_GT(g.count(kDiskPool), 0);
        EXPECT_GT(g.count(kSeqPool), 0);
        EXPECT_GT(g.count(kDevClass), 0);
        EXPECT_GT(g.count(kHardware), 0);
        if (rec.os390())
            EXPECT_EQ(g.count(kDrive), 0);
        else
            EXPECT_EQ(g.count(kDrive),
                      db(name, QStringLiteral("SELECT COUNT(*) FROM DRIVES")).value(0).toInt());
        // Some class's data path ends at hardware.
        bool reaches = false;
        for (int mc : g.bykind[kMgmtClass])
            for (int m : {g.objects[size_t(mc)].back, g.objects[size_t(mc)].arch}) {
                Graph copy = g;
                if (!highlight(copy, m))
                    continue;
                for (int i : highlighted(copy))
                    reaches = reaches || copy.objects[size_t(i)].kind == kHardware;
            }
        EXPECT_TRUE(reaches);
        // Both boxes paint.
        QImage img(w->Paintright->size(), QImage::Format_RGB32);
        w->Paintright->render(&img);
    }
    EXPECT_GE(servers, 12);
}

TEST_F(ConfigWindow, ShowsTheDemoHierarchyAndAsksOnlyItsOwnServer)
{
    // The main window's current server is PROD01; the diagram is PROD02's.
    demo.rec->clear();
    auto w = open(QStringLiteral("PROD02"));
    const Graph &g = w->graph;
    // A disk pool migrating into a tape pool on a library that two device classes share, and a
    // FILE class on a directory.
    const int backup = findobject(g, kDiskPool, QStringLiteral("BACKUPPOOL"));
    ASSERT_GE(backup, 0);
    const int tape = g.objects[size_t(backup)].next;
    ASSERT_GE(tape, 0);
    EXPECT_EQ(g.objects[size_t(tape)].kind, kSeqPool);
    const int lib = g.objects[size_t(g.objects[size_t(tape)].next)].next;
    ASSERT_GE(lib, 0);
    EXPECT_EQ(g.objects[size_t(lib)].image, 4);
    int onlib = 0;
    for (int dc : g.bykind[kDevClass])
        onlib += g.objects[size_t(dc)].next == lib;
    EXPECT_GE(onlib, 2);
    const int fileclass = findobject(g, kDevClass, QStringLiteral("FILECLASS"));
    ASSERT_GE(fileclass, 0);
    EXPECT_EQ(g.objects[size_t(g.objects[size_t(fileclass)].next)].image, 1);

    // A marker click, a detail and a double click: every request goes to PROD02.
    const int mc = g.bykind[kMgmtClass].front();
    w->clickleft(w->graph.objects[size_t(w->graph.objects[size_t(mc)].back)].rect.topLeft() + QPoint(2, 2));
    EXPECT_FALSE(highlighted(w->graph).empty());
    w->clickright(centre(*w, kSeqPool, "TAPEPOOL"));
    EXPECT_FALSE(w->detail->isHidden());
    ASSERT_GT(w->detail->count(), 3);
    bool named = false;
    for (int i = 0; i < w->detail->count(); ++i)
        named = named || w->detail->item(i)->text().contains(QStringLiteral("TAPEPOOL"));
    EXPECT_TRUE(named);
    EXPECT_EQ(w->detail->y(), g.objects[size_t(tape)].rect.bottom() + 1);
    EXPECT_GE(w->detail->x(), 5);
    ASSERT_FALSE(demo.rec->requests().isEmpty());
    bool askeddetail = false;
    for (const sim::RecordedRequest &r : demo.rec->requests()) {
        EXPECT_EQ(r.server, QStringLiteral("PROD02")) << r.key.toStdString() << " " << r.p1.toStdString();
        askeddetail = askeddetail || (r.key == u"X/B" && r.p2 == u"-displ=list q stg TAPEPOOL f=d");
    }
    EXPECT_TRUE(askeddetail);

    // The server answers the detail of every kind of the right box.
    for (int kind = kDiskPool; kind <= kDrive; ++kind) {
        SCOPED_TRACE(kind);
        const int o = g.bykind[size_t(kind)].front();
        w->clickright(g.objects[size_t(o)].rect.center());
        EXPECT_GT(w->detail->count(), 2);
        EXPECT_EQ(demo.rec->requests().back().rc, 0);
        EXPECT_EQ(w->detail->palette().color(QPalette::Base), detailcolour(kind));
    }

    // Beside every box the small empty list stays shown.
    w->clickright(QPoint(5, 5));
    EXPECT_FALSE(w->detail->isHidden());
    EXPECT_EQ(w->detail->count(), 0);
    EXPECT_EQ(w->detail->pos(), QPoint(10, 20));
}

TEST_F(ConfigWindow, ALongDetailShowsWholeWithoutEmptyAndSessionLines)
{
    auto w = open(QStringLiteral("PROD01"));
    QByteArray text("ANS8000I Server command: 'q stg TAPEPOOL f=d'\n\n");
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("          Line %1: %2\n")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(QString(40, u'x'))
                    .toLatin1();
    text += "\n   \nANS8002I Highest return code was 0.\n";
    ASSERT_GT(text.size(), 8000);
    demo.rec->answer(QStringLiteral("X/B"), [text](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{0, {}, text});
    });
    w->clickright(centre(*w, kSeqPool, "TAPEPOOL"));
    ASSERT_EQ(w->detail->count(), 200);
    EXPECT_TRUE(w->detail->item(0)->text().contains(QStringLiteral("Line 001")));
    EXPECT_TRUE(w->detail->item(199)->text().contains(QStringLiteral("Line 200")));
    // 13 lines and more: twelve lines high, with a scroll bar.
    EXPECT_EQ(w->detail->height(), 12 * w->detail->sizeHintForRow(0) + 12);
    // A click on the list hides it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w->detail->viewport(), &press);
    EXPECT_TRUE(w->detail->isHidden());
}

TEST_F(ConfigWindow, DoubleClicksOpenEachPoolsUpdateDialog)
{
    // The dialogs work on the window's server, not on the current one (PROD01).
    auto w = open(QStringLiteral("PROD02"));
    const struct
    {
        int kind;
        const char *pool, *caption;
    } cases[] = {{kDiskPool, "BACKUPPOOL", "PROD02 : Primary disk storage pool  update"},
                 {kSeqPool, "TAPEPOOL", "PROD02 : Primary sequential storage pool update"},
                 {kSeqPool, "COPYPOOL", "PROD02 : Copy storage pool update"}};
    for (const auto &c : cases) {
        ui->answer(plat::Answer::Cancel);
        w->dblclickright(centre(*w, c.kind, c.pool));
        ASSERT_FALSE(ui->shown().empty());
        EXPECT_EQ(ui->shown().back().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(ui->shown().back().text, QString::fromUtf8(c.pool));
    }
    // A device class has no dialog.
    const int before = ui->count();
    w->dblclickright(centre(*w, kDevClass, "LTOCLASS"));
    EXPECT_EQ(ui->count(), before);
}

TEST_F(ConfigWindow, TwoWindowsKeepTheirOwnDiagrams)
{
    auto a = open(QStringLiteral("PROD01"));
    auto b = open(QStringLiteral("MVS01"));
    ASSERT_GT(a->graph.count(kDrive), 0);
    // The OS/390 server reads no drives and names its hardware after the device types.
    EXPECT_EQ(b->graph.count(kDrive), 0);
    ASSERT_GT(b->graph.count(kDevClass), 0);
    for (int dc : b->graph.bykind[kDevClass]) {
        const Object &o = b->graph.objects[size_t(dc)];
        if (!o.row.value(1).isEmpty()) {
            EXPECT_EQ(b->graph.objects[size_t(o.next)].ident, o.row.value(1)) << o.ident.toStdString();
        }
    }
    const int mc = a->graph.bykind[kMgmtClass].front();
    a->clickleft(a->graph.objects[size_t(a->graph.objects[size_t(mc)].back)].rect.topLeft() + QPoint(1, 1));
    EXPECT_FALSE(highlighted(a->graph).empty());
    EXPECT_TRUE(highlighted(b->graph).empty());
    b->updatecontent();
    EXPECT_FALSE(highlighted(a->graph).empty());
    EXPECT_GT(a->graph.count(kDrive), 0);
}

TEST_F(ConfigWindow, PrintsTheDiagramOnOnePageAndAnEmptyOne)
{
    auto w = open(QStringLiteral("PROD01"));
    QTemporaryDir dir;
    const auto printed = [&](const QString &file) {
        EXPECT_EQ(testsupport::printtopdf(w.get(), dir.filePath(file)), 1);
        return testsupport::runtool("pdftotext", {"-raw", dir.filePath(file), "-"});
    };
    const QString text = printed(QStringLiteral("config.pdf"));
    for (const char *name : {"BACKUPPOOL", "TAPEPOOL", "LTOCLASS", "LIB1", "DRIVE01", "/tsmfile"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
    // The print holds no management classes.
    EXPECT_FALSE(text.contains(QStringLiteral("LONGTERM")));

    w->graph = {};
    const QString blank = printed(QStringLiteral("empty.pdf"));
    EXPECT_FALSE(blank.contains(QStringLiteral("BACKUPPOOL")));
}
