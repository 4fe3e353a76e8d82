#pragma once
// The chart layer of the chart frames and chart windows: a plain chart model (series of points
// with their own colours and labels; line, bar and pie series; a title, a legend, a value axis
// and a date, number or label X axis) and one painter that draws it into any rectangle of any
// QPainter. The screen, the page engine's chart slots and the picture saves all go through
// paintchart, so what is printed or saved is what the window shows.
//
// Colours are TColor numbers ($BBGGRR) as everywhere else in the console.

#include "display/paintable.h"
#include "display/tcolor.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

class QPainter;

namespace korv {

struct ChartPoint
{
    double x = 0;
    double y = 0;
    uint32_t colour = 0;
    // The X axis text of the point; empty: the axis labels the point by its x value.
    QString label;
};

enum class ChartKind { Line, Bar, Pie };

struct ChartSeries
{
    QString title;
    ChartKind kind = ChartKind::Line;
    // The legend colour and the colour of points that are drawn in the series' colour.
    uint32_t colour = 0x0000FF;
    int penwidth = 2;
    bool visible = true;
    bool inlegend = true;
    // Bars shaded like cylinders (darker at both edges, the point's colour in the middle).
    bool cylinder = false;
    // Line points take their own colour (each segment the colour of the point it ends at);
    // otherwise the series' colour.
    bool pointcolours = true;
    // Line series: the band from this line down to the previous filling line (the value 0 for
    // the first) is filled with fillcolour before any line is drawn, so stacked lines show as
    // coloured bands.
    bool fill = false;
    uint32_t fillcolour = 0;
    std::vector<ChartPoint> points;
};

// A stretch of an X axis laid out by the chart's owner (a month or a day of a time axis): its
// colour fills the axis rows below the plot, its label is centred in one of those rows.
struct ChartXBand
{
    double from = 0, to = 0;
    uint32_t colour = 0xD0D0D0;
    QString label;
    int row = 0; // a row at or beyond the axis rows shows no label
};

// A place on such an axis: a dotted line up through the plot and a label in the first axis
// row, centred on the line (turned to read upwards with verticallabels).
struct ChartXMark
{
    double x = 0;
    QString label;
};

enum class ChartXAxis {
    Number, // x values as numbers
    Date    // x values are TDateTime days, labelled "d mmm" where a point has no label
};

inline constexpr double kChartAuto = std::numeric_limits<double>::quiet_NaN();

struct ChartModel
{
    QString title;
    std::vector<ChartSeries> series;
    ChartXAxis xaxis = ChartXAxis::Number;
    // Value axis range; NaN for the range of the points (from 0 when all are positive).
    double ymin = 0;
    double ymax = kChartAuto;
    // The X window shown (panning); NaN for all points.
    double xfrom = kChartAuto;
    double xto = kChartAuto;
    // The series' titles in a row above the chart; a pie's slices by their labels, in a column
    // right of the pie.
    bool legend = true;
    // A label along the value axis, read upwards; empty for none.
    QString ylabel;
    // X labels turned by 270 degrees (read upwards).
    bool verticallabels = true;
    uint32_t background = 0xFFFFFF;
    // An X axis laid out by the owner: with xrows above 0 the axis is xrows text lines high
    // and shows xbands and xmarks in place of the point labels.
    int xrows = 0;
    std::vector<ChartXBand> xbands;
    std::vector<ChartXMark> xmarks;
    // The step of the value grid; NaN for a step that suits the plot height. A dotted grid is
    // drawn in black, the plain one in light grey.
    double ystep = kChartAuto;
    bool dottedgrid = false;
    // A graduated background from background at the top to gradientend at the bottom.
    bool gradient = false;
    uint32_t gradientend = 0xFFFFFF;
    // A three-dimensional look: the plot gets depth (a back wall and floor) and each line a
    // shadow behind it.
    bool threed = false;
};

// Where a painted chart put its plot, so that callers (panning, tests) can map values to
// pixels the way paintchart does.
struct ChartLayout
{
    QRectF plot; // the plot area inside the axes
    double xmin = 0, xmax = 1;
    double ymin = 0, ymax = 1;
    double slot = 0; // the width given to one bar, 0 without bars
    QRectF pie;      // the pie's bounding square, empty without a pie

    double xpos(double x) const;
    double ypos(double y) const;
    // The x value at a horizontal pixel position.
    double xat(double px) const;
};

// A text of a painted chart in its label font, and the box it covers on the device.
struct ChartText
{
    QString text;
    QRectF rect;
    bool upwards = false; // turned by 270 degrees, read from the bottom up
};

// The layout paintchart uses for model in area (fonts of the painter's device).
ChartLayout chartlayout(const ChartModel &model, const QRectF &area, QPainter &painter);
// The title as paintchart draws it in model's title font, centred in its band: a title wider
// than the chart is cut at the end with an ellipsis; empty without a title.
ChartText charttitle(const ChartModel &model, const QRectF &area, QPainter &painter);
// Every text paintchart draws for model in area but the title, where it draws it: the legend
// (beside a pie, in a column at its right), the label along the value axis, the value labels
// and the X axis labels. X labels that would run into the one before them or past the chart
// are left out, so at any size those drawn can be read.
std::vector<ChartText> charttexts(const ChartModel &model, const QRectF &area, QPainter &painter);
// Draws model into area; returns the layout it used.
ChartLayout paintchart(QPainter &painter, const QRectF &area, const ChartModel &model);

// The font of the axis texts on painter's device.
QFont chartlabelfont(QPainter &painter);

// The range of the x values of the visible series; {0, 1} without points.
void chartxrange(const ChartModel &model, double &lo, double &hi);

// The chart on screen: paints its model and pans it sideways when dragged with the left button.
class ChartWidget : public QWidget, public Paintable
{
    Q_OBJECT

public:
    explicit ChartWidget(QWidget *parent = nullptr);

    void setmodel(ChartModel model);
    const ChartModel &model() const { return m_model; }
    ChartModel &model() { return m_model; }
    // Shows the whole X range again.
    void resetpan();

    void paintto(QPainter &painter, const QRectF &area) const override;
    QSizeF naturalsize() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ChartModel m_model;
    ChartLayout m_layout;
    bool m_dragging = false;
    double m_dragx = 0;
    double m_dragfrom = 0, m_dragto = 0;
};

} // namespace korv
