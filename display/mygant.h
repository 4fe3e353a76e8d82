#pragma once
// The Gantt chart frame: named rows, each holding bars from a start to a stop time in a colour,
// over a time range with day bands and hour marks. A bar that would overlap a bar already on
// its row moves to an overflow row of the same name. Clicking a bar reports its item number to
// the owner, which shows details in the frame's pop-up list. The chart is compressed to the
// window's width or expanded to 100 pixels per hour (only the visible slice is painted); it
// prints over as many pages as its rows need and saves a bitmap in compressed mode.

#include <QAbstractScrollArea>
#include <QFrame>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;
class QLabel;

namespace korv {

// Overflow rows are keyed "key" + this + n; bar identifiers are "key" + "???" + index.
inline const QString kGanttOverflow = QStringLiteral("\u00A4\u00A4\u00A4");
inline const QString kGanttBarMark = QStringLiteral("???");

struct GanttBar
{
    double start = 0, stop = 0; // TDateTime
    uint32_t colour = 0;
    int32_t itemdata = 0;
    QRect rect; // where it was painted last, for clicks
};

struct GanttRow
{
    QString key;
    std::vector<GanttBar> list;
};

// The rows and bars without widgets; rows in key order without regard to case.
class GanttData
{
public:
    void init(double pstart, double pstop);
    // The bar's identifier, or empty when the clamped bar is empty.
    QString add(const QString &key, double pstart, double pstop, uint32_t color, int32_t itemdata);
    // data is a bar identifier; nothing for an unknown row or index.
    void setbarcolor(const QString &data, uint32_t color);
    const std::vector<GanttRow> &rows() const { return m_rows; }
    std::vector<GanttRow> &rows() { return m_rows; }
    int find(const QString &key) const;
    double start = 0, stop = 1;

private:
    std::vector<GanttRow> m_rows;
};

// Whether row key a comes before row key b: by name without regard to case, then the main row
// and its overflow rows by their number.
bool ganttrowbefore(const QString &a, const QString &b);
// The name a row is shown under: its key up to the overflow mark.
QString ganttdisplayname(const QString &key);
// Hours per mark: the smallest count of at least 1 whose width (an hour at least one pixel)
// reaches the label width.
int gantthourstep(double hourwidth, double labelwidth);
// The times of the hour marks: from the first full hour after start, every step hours while
// before stop.
std::vector<double> gantthourmarks(double start, double stop, int step);
// The frame height for rows: rows x lineheight + 72, at most screenheight - 400, at least 240.
int ganttheight(int rows, int lineheight, int screenheight);
// The item data of the last bar of row y / lineheight whose rectangle holds the point; nothing
// between bars, beyond the rows or for negative item data.
std::optional<int32_t> gantthit(const GanttData &data, const QPoint &at, int lineheight);
// Rows per printed page: the first page from firsttop, the others from bodytop, each at least
// one row, so that a print that starts near the page bottom still advances. A chart without
// rows prints one page of bands and labels.
std::vector<int> ganttpagerows(int rows, int firsttop, int bodytop, int pageheight, int h);

// The chart area: the strips, the names and the visible slice of the chart.
class GanttView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit GanttView(GanttData &data, QWidget *parent = nullptr);
    static constexpr int kTopStrip = 30;
    static constexpr int kBottomStrip = 17;

    bool expmode = false;
    bool usedaytext = true;
    int barlength = 0;
    int lineheight = 0;
    int namewidth = 0;
    // x of the hour marks on the axis, one per mark.
    std::vector<int> marks;
    std::vector<double> marktimes;

    void layoutnow();
    int ganttx(double t) const;
    QRect chartarea() const;
    std::function<void(const QPoint &chartpoint)> onchartclick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    GanttData &m_data;
};

} // namespace korv

class Tmygant_f : public QFrame
{
    Q_OBJECT

public:
    explicit Tmygant_f(QWidget *owner = nullptr);

    void init(double pstart, double pstop);
    QString add(const QString &key, double pstart, double pstop, uint32_t color, int32_t itemdata);
    void setbarcolor(const QString &data, uint32_t color) { bars.setbarcolor(data, color); }
    void shownow();
    void clear();
    void adjustheight();
    // Prints the chart from the current line, over as many pages as its rows need.
    void print();
    // A bitmap of the strips, names and visible chart; refused in expanded mode.
    bool savetofile(const QString &myfilename, QString *error = nullptr);

    void settitle(const QString &t);
    QString title() const;
    void modebutClick();
    void memoClick();
    // Shows the detail list an onbarselect handler filled, at the chart's top left, sized to
    // its lines within the chart.
    void showmemo();

    korv::GanttData bars;
    // Hour marks of the last printout, one per mark.
    std::vector<int> pmarks;
    int pbarstart = 0;
    int pbarlength = 0;
    // Called with the item data of a clicked bar.
    std::function<void(Tmygant_f *sender, int data)> onbarselect;

    QPushButton *modebut = nullptr;
    QLabel *paneltitle = nullptr;
    korv::GanttView *sbmain = nullptr;
    QListWidget *memo = nullptr;

private:
    void barclick(const QPoint &chartpoint);
};
