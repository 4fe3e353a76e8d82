#pragma once
// The line chart frame: any number of named lines, each a list of (time, integer value)
// points, over a common time axis and a value scale rounded to a table of steps. A check-list
// legend shows or hides lines; in full mode a slider stretches the time axis; in fill mode the
// bands between stacked lines are painted in colours. The chart is drawn by the shared chart
// renderer, so the screen, the printout (a chart slot of the page engine) and the bitmap save
// show the same picture; the points also save as semicolon text or as a workbook.

#include "display/chart.h"
#include "display/paintable.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;
class QSlider;

namespace korv {

// The scale steps a value axis is rounded to.
inline constexpr int kLineScaleSteps[] = {
    1,     5,     10,     20,     50,     100,     200,     500,     1000,     2000,     5000,     10000,
    20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000, 20000000, 50000000, 100000000};

// The largest width of the stretched time axis in full mode.
inline constexpr int kLineSliderMax = 10000;

struct LineScale
{
    int step = 1;
    int numsteps = 10;
    int top = 10; // step x numsteps
};
// 10 steps when the axis (botline pixels) has room for ten text lines, else 5; the first step
// of the table that reaches maxy.
LineScale linescale(int maxy, int botline, int theight);

// The colour of the n-th line (from 0): nine colours in turn.
uint32_t linecolour(int n);
// The band colour above the n-th line in fill mode: eight colours in turn.
uint32_t linefillcolour(int n);
inline constexpr uint32_t kLineBelowFirst = 0x8080FF; // light red
inline constexpr uint32_t kLineAboveLast = 0xE0E0E0;

// Days and hours on the time axis when a day is wider than a "mon 20 sep" label.
bool linehourmode(double daywidth, double labelwidth);
// The text whose width decides between days and hours.
inline constexpr const char16_t *kLineDayLabel = u"mon 20 sep   ";

// The time axis of the chart on screen, for the period start..stop drawn linelength pixels
// long; w is twice the width of "24" in the axis font. Day mode: month bands (the month's
// name in full mode, its first letter otherwise) and a dotted line every few days at noon,
// numbered in full mode. Hour mode: day bands named like "mon 04 Mar" and a dotted line every
// few hours, numbered "hh". The bands alternate between two greys.
void linetimeaxis(ChartModel &model, double start, double stop, double linelength, double w, bool fullmode,
                  bool hourmode);
// The time grid of the printout: from start a dotted line every few days (at least two text
// heights apart) dated "dd mmm", turned to read upwards on four text lines; in hour mode the
// days are wide enough for the dates to lie flat on one line.
void lineprintaxis(ChartModel &model, double start, double stop, double linelength, double textheight,
                   bool hourmode);

struct LinePoint
{
    double ptime = 0; // TDateTime
    int32_t pdata = 0;
};

struct LineObject
{
    QString key;
    uint32_t lcolor = 0;
    std::vector<LinePoint> list;
};

// The data of the frame without its widgets.
class LineData
{
public:
    // Range "now - 2 days - 1 hour" to "now - 2 days"; no lines.
    void init(const QDateTime &now, bool fillmode);
    // Widens the range, finds or creates the line, appends the point, raises maxy (unless fixed).
    void add(const QString &key, double ptime, int32_t data);
    void setyscale(int value);
    // Points of every line in time order; a range shorter than an hour made one hour long.
    void settle();

    const std::vector<LineObject> &lines() const { return m_lines; }
    std::vector<LineObject> &lines() { return m_lines; }
    // Index of a line, -1 when there is none.
    int find(const QString &key) const;
    double start = 0, stop = 0;
    int32_t maxy = 0;
    bool yscalefixed = false;
    bool fillmode = false;
    // Nothing to draw: no line, or one line of at most one point.
    bool nodata() const;

private:
    std::vector<LineObject> m_lines;
    int m_created = 0;
};

// The semicolon text of the checked lines: the key on a line, then "date time;value" lines.
std::vector<QStringList> linetext(const LineData &data, const std::vector<bool> &checked);

// The chart model of the checked lines.
ChartModel linechartmodel(const LineData &data, const std::vector<bool> &checked, const LineScale &scale,
                          const QString &title, int selected);

// The chart area of the frame: the value scale stays at the left while the horizontal scroll
// bar pans the shown part of a time axis that may be longer than the plot (full mode).
class LineChartView : public QAbstractScrollArea, public Paintable
{
    Q_OBJECT

public:
    // The scroll bar's line step in pixels of the time axis; a page is the plot's width.
    static constexpr int kScrollStep = 20;
    // Room kept after the end of the time axis in full mode.
    static constexpr int kFullModeTail = 10;

    explicit LineChartView(QWidget *parent = nullptr);
    // model covers the whole period (xfrom..xto).
    void setmodel(ChartModel model, bool nodata);
    const ChartModel &model() const { return m_model; }
    bool nodata() const { return m_nodata; }
    // Nothing to draw because the data could not be read: said so in place of "No data
    // available".
    void setnotread(bool notread);
    bool notread() const { return m_notread; }
    // The time axis is linelength pixels long: the scroll range is what the plot cannot show,
    // plus the tail in full mode.
    void setlinelength(int linelength, bool fullmode);
    int linelength() const { return m_linelength; }
    // The layout of model in the visible area.
    ChartLayout viewlayout(const ChartModel &model) const;
    // The period shown at the current scroll position.
    double shownfrom() const;
    double shownto() const;

    void paintto(QPainter &painter, const QRectF &area) const override;
    QSizeF naturalsize() const override;
    // The renderer's picture of model, or "No data available" ("The data could not be read"
    // when notread).
    static void paintmodel(QPainter &painter, const QRectF &area, const ChartModel &model, bool nodata,
                           bool notread);

Q_SIGNALS:
    // The chart area got a new size: also when a window built before it was shown shows, so
    // that the owner lays the time axis out for the plot as it is on the screen.
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updatescrollbar();
    // The shown window of an area whose plot is plotwidth pixels wide.
    void window(double plotwidth, double &from, double &to) const;

    ChartModel m_model;
    bool m_nodata = true;
    bool m_notread = false;
    int m_linelength = 0;
    bool m_fullmode = false;
};

} // namespace korv

// Chart windows register the frame itself for printing and picture saves: on paper the keys
// are listed in their colours beside the chart.
class Tmyline_f : public QFrame, public korv::Paintable
{
    Q_OBJECT

public:
    explicit Tmyline_f(QWidget *owner = nullptr);

    void init(bool pfullmode, bool pfillmode);
    void add(const QString &key, const QDateTime &ptime, int32_t data);
    void add(const QString &key, double ptime, int32_t data);
    void setyscale(int value);
    void shownow();
    void clear();
    void saveselection();
    void reloadselection();
    // Draws the chart into chart slot site of the current page.
    void print(int site);
    // 1 bitmap, 2 semicolon text, 3 workbook; false with error when the file was not written.
    bool savetofile(int filetype, const QString &myfilename, QString *error = nullptr);

    void paintto(QPainter &painter, const QRectF &area) const override;
    QSizeF naturalsize() const override;

    void selectallbutClick();
    void deselectallbutClick();

    QString title;
    QString ylabel;
    bool fullmode = false;
    bool hourmode = false;
    korv::LineData data;
    korv::LineScale scaleinfo;
    std::vector<bool> selsave;

    QFrame *panelleft = nullptr;
    QListWidget *legendlist = nullptr;
    QPushButton *selectallbut = nullptr;
    QPushButton *deselectallbut = nullptr;
    korv::LineChartView *sbmain = nullptr;
    QWidget *pbmain = nullptr; // the chart's viewport inside sbmain
    QFrame *panelslider = nullptr;
    QSlider *scale = nullptr;

    // The checked state of every line, in line order.
    std::vector<bool> checked() const;

private:
    void filllegend();
    // The line whose legend item is selected (drawn wider); -1 when none is.
    int selectedline() const;
    bool m_inshow = false;
};
