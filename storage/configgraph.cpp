/*
 * Turns the reply rows of the diagram's selects into a graph of objects linked by index, then
 * answers from that graph where things lie, what was hit, which path is lit and what to send,
 * paint or print. build must run first: it creates the objects, places them and sets their next
 * links. The later functions follow those links, and highlight alone changes the graph, setting
 * the flags that the painting functions read. Links are positions in one vector, so objects must
 * not be removed or reordered once built. The pictures and the caption font are the one state
 * shared between graphs, and they stay fixed after their first use.
 */
#include "storage/configgraph.h"

#include "display/tcolor.h"
#include "wire/quoting.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korv::configgraph {

namespace {

// The x of each kind's column; management classes are in the left box.
constexpr int kColumnX[] = {20, 25, 145, 265, 385, 505};
constexpr int kBoxW = 49;
constexpr int kBoxH = 30;
// A box is 30 high, so a step of 80 leaves 50 below it, enough for the caption area of 30. Drives
// stand 40 apart, two in the height of one row.
constexpr int kRowStep = 80;
constexpr int kDriveStep = 40;
constexpr int kTop = 25;
constexpr int kMarkerW = 30;
constexpr int kMarkerH = 15;
constexpr int kMaxPrintRows = 50;

// The kind indexes the column table, which ends at kDrive, so a marker kind must not come here.
// Row 3 of a pool gives y = 25 + 80 * 3 = 265, while drive 3 gives 25 + 40 * 3 = 145.
QRect boxat(int kind, int row)
{
    const int step = kind == kDrive ? kDriveStep : kRowStep;
    return {kColumnX[kind], kTop + step * row, kBoxW, kBoxH};
}

// Needs kind and listind set already. Lines arrive at the middle of the left side and leave at the
// middle of the right: the first disk pool has its box at 25,25, its entry at 25,40 and its exit
// at 74,40.
void placebox(Object &o)
{
    o.rect = boxat(o.kind, o.listind);
    o.entry = QPoint(o.rect.x(), o.rect.y() + kBoxH / 2);
    o.exit = QPoint(o.rect.x() + kBoxW, o.rect.y() + kBoxH / 2);
}

void placemarker(Object &m, int x, int y)
{
    m.rect = QRect(x, y, kMarkerW, kMarkerH);
    m.entry = QPoint(x, y + kMarkerH / 2);
    m.exit = QPoint(x + kMarkerW, y + kMarkerH / 2);
}

// Domain and class as one key; a line end never stands in an ISP name.
QString classkey(const QStringList &row)
{
    // The separator keeps different pairs apart: without it domain A with class BC and domain AB
    // with class C would give the same key. A missing column counts as empty.
    return row.value(0) + u'\n' + row.value(1);
}

// Gives back the index instead of a reference, because the next push_back may move the objects in
// memory.
int add(Graph &g, int kind, int listind, int image, const QString &ident, const QStringList &row)
{
    Object o;
    o.kind = kind;
    o.listind = listind;
    o.image = image;
    o.ident = ident;
    o.row = row;
    // A marker has no column of its own. Its box stays empty until build finds the class it
    // belongs to.
    if (kind <= kDrive)
        placebox(o);
    g.objects.push_back(std::move(o));
    // Callers add a kind's objects in row order, so the position in this list equals listind.
    g.bykind[size_t(kind)].push_back(int(g.objects.size()) - 1);
    return int(g.objects.size()) - 1;
}

// The hardware behind a device class: library (picture 4), else directory or unit (1), else
// server (6); none of them gives a box without a name (0). A name met before is the same box.
int hardware(Graph &g, const QStringList &row)
{
    QString name;
    int image = 0;
    if (!row.value(2).isEmpty()) {
        name = row.value(2);
        image = 4;
    } else if (!row.value(4).isEmpty()) {
        name = row.value(4);
        image = 1;
    } else if (!row.value(3).isEmpty()) {
        name = row.value(3);
        image = 6;
    }
    // The search goes by name alone, whichever column the name came from, and the box keeps the
    // picture of its first use. The empty name is found the same way, so device classes without
    // hardware share one unnamed box.
    const int found = findobject(g, kHardware, name);
    if (found >= 0)
        return found;
    return add(g, kHardware, g.count(kHardware), image, name, {name});
}

// Disk pools are asked first. A destination that is in neither list gives -1, and the path then
// ends at the marker.
int markerdestination(const Graph &g, const QString &pool)
{
    const int disk = findobject(g, kDiskPool, pool);
    return disk >= 0 ? disk : findobject(g, kSeqPool, pool);
}

} // namespace

// build and the functions after it read the columns by position, so changing the order of a column
// list here means changing those readers as well.
QString selecttext(int kind, bool os390)
{
    switch (kind) {
    case kMgmtClass:
        return QStringLiteral(
            "select domain_name,class_name,set_name from mgmtclasses where set_name='ACTIVE' "
            "order by domain_name");
    // A pool without a device class counts as a disk pool. The comparison in the sequential select
    // is not true for null, so such a pool does not turn up there a second time.
    case kDiskPool:
        return QStringLiteral(
            "select stgpool_name,nextstgpool from stgpools where devclass='DISK' or devclass "
            "is null");
    case kSeqPool:
        return QStringLiteral("select stgpool_name,devclass,pooltype from stgpools where devclass<>'DISK'");
    case kDevClass:
        // Both forms put their five columns in the places hardware() reads. On OS/390 the device
        // type is selected twice, so it also fills the third column, and a box there takes its
        // name from the device type before unit or server are tried.
        return os390 ? QStringLiteral("select devclass_name,devtype,devtype,servername,unit from devclasses "
                                      "where devclass_name<>'DISK'")
                     : QStringLiteral("select devclass_name,devtype,library_name,servername,directory from "
                                      "devclasses where devclass_name<>'DISK'");
    case kDrive:
        return os390 ? QString() : QStringLiteral("select drive_name,library_name from drives");
    case kBackMarker:
        return QStringLiteral("select domain_name,class_name,destination from bu_copygroups where "
                              "set_name='ACTIVE'");
    case kArchMarker:
        return QStringLiteral("select domain_name,class_name,destination from ar_copygroups where "
                              "set_name='ACTIVE'");
    default:
        return {};
    }
}

// The last of n classes has its box and caption end at 80 * n + 5, which leaves 95 free at the
// bottom.
QSize Graph::leftsize() const
{
    return {150, kRowStep * count(kMgmtClass) + 100};
}

// Drives count here as full rows although they stand at half the distance. With 4 drives and 2
// pools the box is 420 high, and the last drive ends at 175.
QSize Graph::rightsize() const
{
    int most = 0;
    for (int k = kDiskPool; k <= kDrive; ++k)
        most = std::max(most, count(k));
    return {600, kRowStep * most + 100};
}

int findobject(const Graph &g, int kind, const QString &name)
{
    // Walking backwards makes the later of two objects with the same name win. The comparison is
    // exact, including case, and the kind must be a valid index.
    const std::vector<int> &objs = g.bykind[size_t(kind)];
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
        if (g.objects[size_t(*it)].ident == name)
            return *it;
    return -1;
}

// The order of the sections matters, since findobject sees just what has been added so far:
// hardware and device classes come before sequential pools, these before disk pools, pools before
// markers and markers before classes. A link looked up too early would stay -1 and its line would
// be missing.
Graph build(const Replies &replies)
{
    Graph g;
    const auto rows = [&replies](int kind) -> const QList<QStringList> & {
        return replies.rows[size_t(kind)];
    };
    for (int r = 0; r < rows(kDevClass).size(); ++r) {
        const QStringList &row = rows(kDevClass)[r];
        const int dc = add(g, kDevClass, r, 3, row.value(0), row);
        const int hw = hardware(g, row);
        // The device class is indexed anew because hardware() may have added an object and moved
        // the vector's contents.
        g.objects[size_t(dc)].next = hw;
    }
    for (int r = 0; r < rows(kSeqPool).size(); ++r) {
        const QStringList &row = rows(kSeqPool)[r];
        const int o = add(g, kSeqPool, r, 2, row.value(0), row);
        // A device class name that has no box gives -1, so the pool stands without a line.
        g.objects[size_t(o)].next = findobject(g, kDevClass, row.value(1));
    }
    // A disk pool leads only to a sequential pool.
    for (int r = 0; r < rows(kDiskPool).size(); ++r) {
        const QStringList &row = rows(kDiskPool)[r];
        const int o = add(g, kDiskPool, r, 1, row.value(0), row);
        // An empty next pool is not looked up, as the empty string would otherwise be compared
        // with pool names. A next pool that is itself a disk pool is not found among the
        // sequential ones and also gives -1.
        g.objects[size_t(o)].next = row.value(1).isEmpty() ? -1 : findobject(g, kSeqPool, row.value(1));
    }
    for (int r = 0; r < rows(kDrive).size(); ++r) {
        const QStringList &row = rows(kDrive)[r];
        const int o = add(g, kDrive, r, 5, row.value(0), row);
        // A drive points back to its library, against the direction of the data path. The hardware
        // boxes come from the device classes, so a library that no device class names has no box
        // to point to.
        g.objects[size_t(o)].next = findobject(g, kHardware, row.value(1));
    }
    for (int kind : {kBackMarker, kArchMarker})
        for (int r = 0; r < rows(kind).size(); ++r) {
            const QStringList &row = rows(kind)[r];
            const int o = add(g, kind, r, kind == kBackMarker ? 0 : 1, classkey(row), row);
            // The third column of both copy group selects is the destination pool.
            g.objects[size_t(o)].next = markerdestination(g, row.value(2));
        }
    for (int r = 0; r < rows(kMgmtClass).size(); ++r) {
        const QStringList &row = rows(kMgmtClass)[r];
        const int o = add(g, kMgmtClass, r, 0, classkey(row), row);
        // This reference stays valid for the rest of the turn, because nothing is added to the
        // vector after it.
        Object &mc = g.objects[size_t(o)];
        mc.back = findobject(g, kBackMarker, mc.ident);
        mc.arch = findobject(g, kArchMarker, mc.ident);
        // For the first class x is 20 + 49 + 10 = 79. The backup marker starts at y 25 and the
        // archive marker at 41, one free pixel below the 15 high backup marker. A marker whose
        // class is not in the list keeps its empty box, so it is neither painted nor hit.
        const int x = mc.rect.x() + kBoxW + 10;
        if (mc.back >= 0)
            placemarker(g.objects[size_t(mc.back)], x, mc.rect.y());
        if (mc.arch >= 0)
            placemarker(g.objects[size_t(mc.arch)], x, mc.rect.y() + 16);
    }
    return g;
}

int hitright(const Graph &g, QPoint p)
{
    int hit = -1;
    for (int i = 0; i < int(g.objects.size()); ++i) {
        const Object &o = g.objects[size_t(i)];
        // Classes and markers lie in the coordinates of the left box. Without this test a click on
        // a disk pool at x 25 could find the class at x 20.
        if (o.kind < kDiskPool || o.kind > kDrive)
            continue;
        const QRect &r = o.rect;
        // The left and top edges do not count: a box at x 25 with width 49 is hit from 26 to 73.
        if (p.x() > r.x() && p.x() < r.x() + r.width() && p.y() > r.y() && p.y() < r.y() + r.height())
            hit = i;
    }
    return hit;
}

int hitmarker(const Graph &g, QPoint p)
{
    int hit = -1;
    // Unlike in hitright, the edge pixels of a marker count as part of it.
    for (int kind : {kBackMarker, kArchMarker})
        for (int i : g.bykind[size_t(kind)])
            if (g.objects[size_t(i)].rect.contains(p))
                hit = i;
    return hit;
}

bool highlight(Graph &g, int marker)
{
    if (marker < 0 || marker >= int(g.objects.size()))
        return false;
    // Any other object leaves the present highlight as it was.
    const int kind = g.objects[size_t(marker)].kind;
    if (kind != kBackMarker && kind != kArchMarker)
        return false;
    // Clearing comes before the walk because the walk stops at a lit object: a marker still lit
    // from the click before would end it at once. Classes are passed over, and no next link leads
    // to one.
    for (Object &o : g.objects)
        if (o.kind != kMgmtClass)
            o.hilite = false;
    // An object met twice ends the walk, so no chain of next objects can go round for ever.
    for (int i = marker; i >= 0 && !g.objects[size_t(i)].hilite; i = g.objects[size_t(i)].next)
        g.objects[size_t(i)].hilite = true;
    // The walk never reaches a drive, since no next link leads to one. Drives are therefore set
    // after it, from the library they point to, and a drive without a library goes dark.
    for (int d : g.bykind[kDrive]) {
        Object &drive = g.objects[size_t(d)];
        drive.hilite = drive.next >= 0 && g.objects[size_t(drive.next)].hilite;
    }
    return true;
}

std::vector<int> highlighted(const Graph &g)
{
    std::vector<int> out;
    for (int i = 0; i < int(g.objects.size()); ++i)
        if (g.objects[size_t(i)].hilite)
            out.push_back(i);
    return out;
}

// An empty result without an error means that there is nothing to ask for, such as an index out of
// range. The error pointer may be null.
QString detailcommand(const Graph &g, int obj, QString *error)
{
    if (obj < 0 || obj >= int(g.objects.size()))
        return {};
    const Object &o = g.objects[size_t(obj)];
    QStringList words;
    // Adds a name to the command after passing it through ispword. The first error is kept, since
    // a later one does not replace a text already there; the caller should therefore pass in an
    // empty string.
    const auto name = [&](const char16_t *field, const QString &value) {
        const Quoted q = ispword(field, value);
        if (!q && error && error->isEmpty())
            *error = q.error;
        words << q.text;
        return q.ok();
    };
    bool ok = true;
    switch (o.kind) {
    case kMgmtClass:
        words << QStringLiteral("q mg");
        ok = name(u"Domain", o.row.value(0));
        words << QStringLiteral("active");
        // The name is checked before ok is looked at, so the second name is added and checked even
        // when the first has failed.
        ok = name(u"Management class", o.row.value(1)) && ok;
        break;
    case kBackMarker:
    case kArchMarker:
        words << QStringLiteral("q co");
        ok = name(u"Domain", o.row.value(0));
        words << QStringLiteral("active");
        ok = name(u"Management class", o.row.value(1)) && ok;
        // Both kinds of marker share the command; this word is what asks for the archive copy
        // group instead of the backup one.
        if (o.kind == kArchMarker)
            words << QStringLiteral("t=a");
        break;
    case kDiskPool:
    case kSeqPool:
        words << QStringLiteral("q stg");
        ok = name(u"Storage pool", o.ident);
        break;
    case kDevClass:
        words << QStringLiteral("q devc");
        ok = name(u"Device class", o.ident);
        break;
    case kHardware:
        // A device class with no hardware has nothing to show.
        if (o.ident.isEmpty())
            return {};
        words << QStringLiteral("q libr");
        ok = name(u"Library", o.ident);
        break;
    case kDrive:
        words << QStringLiteral("q drive");
        ok = name(u"Library", o.row.value(1));
        ok = name(u"Drive", o.row.value(0)) && ok;
        break;
    default:
        return {};
    }
    // A command with a refused name is dropped whole, so no partly built one reaches the caller.
    if (!ok)
        return {};
    return QStringLiteral("-displ=list ") + words.join(u' ') + QStringLiteral(" f=d");
}

QColor detailcolour(int kind)
{
    switch (kind) {
    case kDiskPool:
        return tcolor(0xCCFFCC);
    case kSeqPool:
        return tcolor(0xFFFFCC);
    case kDevClass:
        return tcolor(0x99CCFF);
    case kHardware:
    case kDrive:
        return tcolor(0x99FFFF);
    default:
        return tcolor(0xDDDDDD);
    }
}

QString editdialog(const Graph &g, int obj)
{
    if (obj < 0 || obj >= int(g.objects.size()))
        return {};
    const Object &o = g.objects[size_t(obj)];
    if (o.kind == kDiskPool)
        return QStringLiteral("Tupdstgdisk_f");
    if (o.kind != kSeqPool)
        return {};
    // The third column of the sequential select is the pool type. Anything but COPY, even an empty
    // value, opens the dialog for sequential pools.
    return o.row.value(2).compare(u"COPY", Qt::CaseInsensitive) == 0 ? QStringLiteral("Tupdstgcopy_f")
                                                                     : QStringLiteral("Tupdstgseq_f");
}

// --- pictures ---------------------------------------------------------------------------------

namespace {

// One box picture, 50 x 31; outline and fill change with the highlight.
QImage drawbox(int image, bool hilite)
{
    // One pixel wider and higher than the 49 x 30 box used for layout and clicks.
    QImage img(50, 31, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = hilite ? QColor(200, 0, 0) : QColor(40, 40, 40);
    const QColor fills[] = {QColor(200, 200, 200), QColor(120, 190, 120), QColor(230, 210, 120),
                            QColor(110, 160, 230), QColor(150, 150, 170), QColor(110, 200, 210),
                            QColor(180, 160, 200)};
    // The clamp keeps an unknown picture number inside the colour table; its shape comes from the
    // default branch below.
    const QColor fill = hilite ? QColor(255, 150, 150) : fills[std::clamp(image, 0, 6)];
    p.setPen(QPen(line, hilite ? 2 : 1));
    p.setBrush(fill);
    switch (image) {
    case 1: { // a disk: a cylinder
        QPainterPath body;
        body.moveTo(10, 7);
        body.lineTo(10, 24);
        // The arc starts at the left end, 10,24, and runs through the bottom to 40,24, where the
        // right side begins. The path is left open at the top, and the ellipse drawn after it
        // covers that edge.
        body.arcTo(10, 20, 30, 8, 180, 180);
        body.lineTo(40, 7);
        p.drawPath(body);
        p.drawEllipse(QRectF(10, 3, 30, 8));
        break;
    }
    case 2: // a tape cartridge with its two reels
        p.drawRoundedRect(QRectF(6, 5, 38, 21), 3, 3);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(11, 10, 10, 10));
        p.drawEllipse(QRectF(29, 10, 10, 10));
        break;
    case 3: // a device class: a card with its contacts
        p.drawRoundedRect(QRectF(8, 6, 34, 19), 2, 2);
        for (int x = 12; x <= 36; x += 6)
            p.drawLine(QPointF(x, 25), QPointF(x, 29));
        break;
    case 4: // a library: a cabinet with shelves
        p.drawRect(QRectF(12, 2, 26, 27));
        for (int y = 8; y <= 24; y += 5)
            p.drawLine(QPointF(14, y), QPointF(36, y));
        break;
    case 5: // a drive: a flat box with its slot
        p.drawRoundedRect(QRectF(4, 9, 42, 14), 2, 2);
        // The slot is filled with the outline colour, so it turns red with the highlight. The
        // white reels of the cartridge stay white.
        p.setBrush(line);
        p.drawRect(QRectF(12, 15, 20, 2));
        break;
    case 6: // a server: a tower
        p.drawRoundedRect(QRectF(16, 2, 18, 27), 2, 2);
        p.drawLine(QPointF(19, 8), QPointF(31, 8));
        p.drawLine(QPointF(19, 12), QPointF(31, 12));
        break;
    default: // a class: a sheet with lines
        p.drawRect(QRectF(13, 2, 24, 27));
        for (int y = 8; y <= 22; y += 5)
            p.drawLine(QPointF(17, y), QPointF(33, y));
        break;
    }
    return img;
}

// A copy-group marker, 30 x 15: "B" for backup, "A" for archive.
QImage drawmarker(int image, bool hilite)
{
    QImage img(30, 15, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hilite ? QColor(200, 0, 0) : QColor(40, 40, 40), 1));
    p.setBrush(hilite ? QColor(255, 150, 150) : (image == 0 ? QColor(150, 200, 240) : QColor(230, 200, 150)));
    // The half pixel offset puts the one pixel pen on the middle of the pixels, which keeps the
    // straight edges sharp under antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, 29, 14), 3, 3);
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 30, 15), Qt::AlignCenter, image == 0 ? QStringLiteral("B") : QStringLiteral("A"));
    return img;
}

const QFont &captionfont()
{
    // Built at the first call and then kept. A size in pixels keeps the captions in step with the
    // layout, which is in pixels too.
    static const QFont f = [] {
        QFont font;
        font.setPixelSize(9);
        return font;
    }();
    return f;
}

// Starts right below the box and reaches 50 beyond it on both sides, so that names wider than the
// box fit: a box at 25,25 gives a caption area from x -25, 149 wide.
QRect captionrect(const QRect &box)
{
    return {box.x() - 50, box.y() + box.height(), box.width() + 100, 30};
}

// Draws an object's box and caption when they reach into clip.
void paintbox(const Object &o, QPainter &p, const QRect &clip)
{
    if (!clip.intersects(o.rect.united(captionrect(o.rect))))
        return;
    // The text uses whatever font the painter has, so the caller sets the caption font first. The
    // pen is set here because a line painted before may have left it red.
    p.drawImage(o.rect.topLeft(), boxpicture(o.image, o.hilite));
    p.setPen(Qt::black);
    p.drawText(captionrect(o.rect), Qt::AlignHCenter | Qt::AlignTop, o.ident);
}

void paintline(QPainter &p, const QRect &clip, QPoint from, QPoint to, bool hilite)
{
    // A drive's line runs leftwards, from x 505 to 434, which gives a rectangle of negative width;
    // normalized turns it round so that the test works. The extra pixel on each side takes in the
    // edge of the pen.
    if (!clip.intersects(QRect(from, to).normalized().adjusted(-1, -1, 1, 1)))
        return;
    p.setPen(QPen(hilite ? QColor(255, 0, 0) : QColor(0, 0, 0), 1));
    p.drawLine(from, to);
}

} // namespace

const QImage &boxpicture(int image, bool hilite)
{
    // The first call draws the 14 pictures, plain ones first and highlighted ones second. They
    // live until the program ends, so the returned reference may be kept.
    static const std::array<std::array<QImage, 7>, 2> pictures = [] {
        std::array<std::array<QImage, 7>, 2> out;
        for (int h = 0; h < 2; ++h)
            for (int i = 0; i < 7; ++i)
                out[size_t(h)][size_t(i)] = drawbox(i, h == 1);
        return out;
    }();
    return pictures[hilite ? 1 : 0][size_t(std::clamp(image, 0, 6))];
}

const QImage &markerpicture(int image, bool hilite)
{
    static const std::array<std::array<QImage, 2>, 2> pictures = [] {
        std::array<std::array<QImage, 2>, 2> out;
        for (int h = 0; h < 2; ++h)
            for (int i = 0; i < 2; ++i)
                out[size_t(h)][size_t(i)] = drawmarker(i, h == 1);
        return out;
    }();
    // Any number but 1 gives the backup marker, so the index stays in range.
    return pictures[hilite ? 1 : 0][image == 1 ? 1 : 0];
}

void paintleft(const Graph &g, QPainter &p, const QRect &clip)
{
    p.setFont(captionfont());
    for (int i : g.bykind[kMgmtClass]) {
        const Object &mc = g.objects[size_t(i)];
        // Tests the class together with its markers, which stand to the right of the box. Markers
        // are reached through their class alone, so one without a class is not drawn.
        if (!clip.intersects(mc.rect.united(captionrect(mc.rect)).adjusted(0, 0, 50, 0)))
            continue;
        paintbox(mc, p, clip);
        for (int m : {mc.back, mc.arch})
            if (m >= 0) {
                const Object &marker = g.objects[size_t(m)];
                p.drawImage(marker.rect.topLeft(), markerpicture(marker.image, marker.hilite));
            }
    }
}

void paintright(const Graph &g, QPainter &p, const QRect &clip)
{
    p.setFont(captionfont());
    for (int kind = kDiskPool; kind <= kDrive; ++kind)
        for (int i : g.bykind[size_t(kind)]) {
            const Object &o = g.objects[size_t(i)];
            // The line is tested against clip apart from the boxes, as it can cross the area to
            // repaint while both its ends lie outside. It takes its colour from the object it
            // starts at.
            paintbox(o, p, clip);
            if (o.next < 0)
                continue;
            const Object &n = g.objects[size_t(o.next)];
            // A drive's line runs from its left side back to its library's right side.
            if (kind == kDrive)
                paintline(p, clip, o.entry, n.exit, o.hilite);
            else
                paintline(p, clip, o.exit, n.entry, o.hilite);
        }
}

// --- printing ---------------------------------------------------------------------------------

PrintPlan printplan(const Graph &g, const PrintPage &page)
{
    PrintPlan plan;
    // The page is ten units wide and a column takes two of them. A box starts half a unit into its
    // column and fills 0.7 of a unit, so the rest is room for the lines.
    const int w = page.width / 10;
    int n = 0;
    for (int k = kDiskPool; k <= kHardware; ++k)
        n = std::max(n, g.count(k));
    // Two drives stand in the height of one row, so they need half as many rows.
    n = std::max(n, g.count(kDrive) / 2);
    // An empty diagram still has one row, so that nothing divides by zero.
    plan.rows = std::clamp(n, 1, kMaxPrintRows);
    int h = std::max(0, page.height - page.top) / plan.rows;
    // Limits the row height by the unit width, so that a diagram of few rows is not stretched down
    // the whole page. With width 4800 and a ratio of 1 a row is at most 480 high. A ratio of zero
    // or less skips the limit and with it the division.
    if (page.xyratio > 0)
        h = std::min(h, int(w / page.xyratio));
    plan.rowheight = h;
    const int w70 = int(w * 0.7);
    const int h70 = int(h * 0.7);
    const int th = page.textheight;

    // Maps an object's index to its box in the plan. It stays -1 for what is not printed, as the
    // classes and markers of the left side and the rows cut off.
    std::vector<int> placed(g.objects.size(), -1);
    for (int kind : {kHardware, kDrive, kDevClass, kSeqPool, kDiskPool})
        for (int i : g.bykind[size_t(kind)]) {
            const Object &o = g.objects[size_t(i)];
            const bool drive = kind == kDrive;
            // What lies beyond the page's last row is left out.
            if ((drive ? o.listind / 2 : o.listind) >= plan.rows)
                continue;
            // With a unit of 480 a device class, kind 3, starts at 4 * 480 + 240 = 2160.
            const int x = (kind - 1) * 2 * w + w / 2;
            const int y = drive ? page.top + (h / 2) * o.listind : page.top + o.listind * h;
            const int height = drive ? h70 / 2 : h70;
            PrintBox b;
            b.obj = i;
            // The caption takes the bottom text line of the box height and reaches 600 dots beyond
            // it on both sides. The picture gets the height above and is narrowed by about half a
            // text height on each side; the zero limits keep its size from going negative when the
            // text is larger than the box.
            b.caption = QRect(x - 600, y + height - th, w70 + 1200, th);
            b.picture = QRect(x + th / 2, y, std::max(0, w70 - th), std::max(0, height - th));
            b.entry = QPoint(b.picture.x(), b.picture.y() + b.picture.height() / 2);
            b.exit = QPoint(b.picture.x() + b.picture.width(), b.entry.y());
            placed[size_t(i)] = int(plan.boxes.size());
            plan.boxes.push_back(b);
        }
    // Lines come in a second pass, when the boxes have their final places and the vector no longer
    // grows, so the references into it hold. A line whose target was cut off is left out.
    for (const PrintBox &b : plan.boxes) {
        const Object &o = g.objects[size_t(b.obj)];
        if (o.next < 0 || placed[size_t(o.next)] < 0)
            continue;
        const PrintBox &n = plan.boxes[size_t(placed[size_t(o.next)])];
        // As on the screen, a drive is joined from its left side to the right side of its library.
        if (o.kind == kDrive)
            plan.lines.push_back({b.entry, n.exit});
        else
            plan.lines.push_back({b.exit, n.entry});
    }
    return plan;
}

} // namespace korv::configgraph
