#pragma once
// The server configuration diagram without widgets: the objects made from the replies of the
// diagram's selects (management classes with their copy-group markers on the left; disk pools,
// sequential pools, device classes, hardware and drives in five columns on the right), where
// their boxes lie, which line each draws, what a click hits and highlights, the detail command
// of an object, the update dialog of a pool, the printed page's places, and the painting of a
// part of either paint box. One Graph per window: nothing here is shared between diagrams.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QImage;
class QPainter;

namespace korv::configgraph {

// The kind of an object; the replies come per kind (hardware has no select of its own).
enum Kind : int {
    kMgmtClass = 0,
    kDiskPool = 1,
    kSeqPool = 2,
    kDevClass = 3,
    kHardware = 4,
    kDrive = 5,
    kBackMarker = 6,
    kArchMarker = 7,
};
inline constexpr int kKindCount = 8;

// The select of a kind; empty for hardware, and for the drives of an OS/390 server.
QString selecttext(int kind, bool os390);

// The reply rows of each kind, each row with the columns of its select in order.
struct Replies
{
    std::array<QList<QStringList>, kKindCount> rows;
};

struct Object
{
    int kind = 0;
    int listind = 0; // the row of its kind
    int image = 0;   // the box picture (markers: 0 backup, 1 archive)
    QRect rect;      // empty for a marker that belongs to no class
    QString ident;   // caption; for a marker domain and class joined
    QPoint entry, exit;
    int next = -1; // the next object along the data path
    bool hilite = false;
    int back = -1, arch = -1; // a management class's markers
    QStringList row;          // the reply row it was made from (hardware: its name)
};

struct Graph
{
    std::vector<Object> objects;
    std::array<std::vector<int>, kKindCount> bykind; // objects of each kind by row

    int count(int kind) const { return int(bykind[size_t(kind)].size()); }
    // 150 wide, 80 per class + 100 high.
    QSize leftsize() const;
    // 600 wide, 80 per row of the longest column + 100 high.
    QSize rightsize() const;
};

Graph build(const Replies &replies);

// Among the objects of a kind, the last whose name (markers: domain and class joined) is name;
// -1 when none is.
int findobject(const Graph &g, int kind, const QString &name);

// The last object of the right box whose box strictly contains p; -1 when none does.
int hitright(const Graph &g, QPoint p);
// The copy-group marker at p of the left box; -1 when none is there.
int hitmarker(const Graph &g, QPoint p);

// A marker click: every highlight goes, then the marker and each object along its path are
// highlighted, then every drive takes its library's highlight. A marker gives false and changes
// nothing.
bool highlight(Graph &g, int marker);
// The objects highlighted, in object order.
std::vector<int> highlighted(const Graph &g);

// The detail command of an object ("-displ=list q stg BACKUPPOOL f=d"); empty with error set
// when a name in it cannot be sent as one value.
QString detailcommand(const Graph &g, int obj, QString *error);
// The background of an object's detail list.
QColor detailcolour(int kind);
// The update dialog class of a pool: disk, copy or sequential; empty for any other object.
QString editdialog(const Graph &g, int obj);

// --- painting ---------------------------------------------------------------------------------

// The box pictures (50 x 31: 0 class, 1 disk or directory, 2 sequential pool, 3 device class, 4
// library, 5 drive, 6 server), plain or highlighted, and the markers (30 x 15: 0 backup, 1
// archive), drawn once.
const QImage &boxpicture(int image, bool hilite);
const QImage &markerpicture(int image, bool hilite);

// Paints what of the left (management classes and their markers) or right box lies in clip.
void paintleft(const Graph &g, QPainter &p, const QRect &clip);
void paintright(const Graph &g, QPainter &p, const QRect &clip);

// --- printing ---------------------------------------------------------------------------------

struct PrintPage
{
    int width = 0;  // page width in dots
    int height = 0; // page height in dots
    int top = 0;    // the current line's y
    double xyratio = 1;
    int textheight = 0; // the height of "MM"
};

struct PrintBox
{
    int obj = 0;
    QRect picture; // the stretched picture
    QRect caption; // the caption's line, widened
    QPoint entry, exit;
};

struct PrintLine
{
    QPoint from, to;
};

struct PrintPlan
{
    int rows = 1;                // rows of the page (at least one, at most 50)
    int rowheight = 0;           // before the 70 % scaling
    std::vector<PrintBox> boxes; // hardware, drives, device classes, sequential, disk pools
    std::vector<PrintLine> lines;
};

PrintPlan printplan(const Graph &g, const PrintPage &page);

} // namespace korv::configgraph
