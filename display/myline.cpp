#include "display/myline.h"

#include "display/export.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/datepattern.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

namespace {

constexpr uint32_t kLineColours[] = {0x0000FF, 0xFF0000, 0x008000, 0xFF00FF, 0x808000,
                                     0x000000, 0x00FF00, 0x800000, 0x808080};
constexpr uint32_t kFillColours[] = {0xFF8080, 0x80FF80, 0xFF00FF, 0x808000,
                                     0x000000, 0x00FF00, 0x800000, 0x808080};
constexpr double kHour = 1.0 / 24.0;

} // namespace

LineScale linescale(int maxy, int botline, int theight)
{
    LineScale s;
    s.numsteps = theight > 0 && botline / theight >= 10 ? 10 : 5;
    s.step = kLineScaleSteps[std::size(kLineScaleSteps) - 1];
    for (size_t i = 0; i + 1 < std::size(kLineScaleSteps); ++i) {
        if (qint64(kLineScaleSteps[i]) * s.numsteps >= maxy) {
            s.step = kLineScaleSteps[i];
            break;
        }
    }
    s.top = s.step * s.numsteps;
    return s;
}

uint32_t linecolour(int n)
{
    return kLineColours[size_t(std::max(0, n)) % std::size(kLineColours)];
}

uint32_t linefillcolour(int n)
{
    // Lines beyond the eighth take the fill colours again from the first.
    return kFillColours[size_t(std::max(0, n)) % std::size(kFillColours)];
}

bool linehourmode(double daywidth, double labelwidth)
{
    return labelwidth < daywidth;
}

void LineData::init(const QDateTime &now, bool pfillmode)
{
    m_lines.clear();
    m_created = 0;
    stop = plat::toTDateTime(now) - 2;
    start = stop - kHour;
    maxy = 0;
    fillmode = pfillmode;
}

int LineData::find(const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].key == key)
            return int(i);
    return -1;
}

void LineData::add(const QString &key, double ptime, int32_t data)
{
    start = std::min(start, ptime);
    stop = std::max(stop, ptime);
    int i = find(key);
    if (i < 0) {
        LineObject o{key, linecolour(m_created++), {}};
        // Sorted by key, except in fill mode where the order of adding stacks the bands.
        auto at = m_lines.end();
        if (!fillmode)
            at = std::upper_bound(m_lines.begin(), m_lines.end(), key,
                                  [](const QString &k, const LineObject &l) {
                                      return k.compare(l.key, Qt::CaseInsensitive) < 0;
                                  });
        i = int(at - m_lines.begin());
        m_lines.insert(at, std::move(o));
    }
    m_lines[size_t(i)].list.push_back({ptime, data});
    if (!yscalefixed)
        maxy = std::max(maxy, data);
}

void LineData::setyscale(int value)
{
    maxy = value;
    yscalefixed = true;
}

void LineData::settle()
{
    if (stop - start < kHour)
        start = stop - kHour;
    for (LineObject &l : m_lines)
        std::stable_sort(l.list.begin(), l.list.end(),
                         [](const LinePoint &a, const LinePoint &b) { return a.ptime < b.ptime; });
}

bool LineData::nodata() const
{
    return m_lines.empty() || (m_lines.size() == 1 && m_lines.front().list.size() <= 1);
}

std::vector<QStringList> linetext(const LineData &data, const std::vector<bool> &checked)
{
    std::vector<QStringList> out;
    const FormatLocale &loc = consolelocale();
    for (size_t i = 0; i < data.lines().size(); ++i) {
        if (i < checked.size() && !checked[i])
            continue;
        const LineObject &l = data.lines()[i];
        out.push_back({l.key});
        for (const LinePoint &p : l.list)
            out.push_back({formatdatetime(u"c", p.ptime, loc), QString::number(p.pdata)});
    }
    return out;
}

namespace {

std::vector<WorkbookRow> lineworkbook(const LineData &data, const std::vector<bool> &checked)
{
    std::vector<WorkbookRow> out;
    for (size_t i = 0; i < data.lines().size(); ++i) {
        if (i < checked.size() && !checked[i])
            continue;
        const LineObject &l = data.lines()[i];
        out.push_back({WorkbookCell(l.key)});
        for (const LinePoint &p : l.list)
            out.push_back({WorkbookCell(DateCell{p.ptime}), WorkbookCell(double(p.pdata))});
    }
    return out;
}

} // namespace

ChartModel linechartmodel(const LineData &data, const std::vector<bool> &checked, const LineScale &scale,
                          const QString &title, int selected)
{
    ChartModel m;
    m.title = title;
    m.xaxis = ChartXAxis::Date;
    m.ymin = 0;
    m.ymax = scale.top;
    m.xfrom = data.start;
    m.xto = data.stop;
    m.legend = false;
    m.background = kLineAboveLast;
    int shown = 0;
    for (size_t i = 0; i < data.lines().size(); ++i) {
        if (i < checked.size() && !checked[i])
            continue;
        const LineObject &l = data.lines()[i];
        ChartSeries s;
        s.title = l.key;
        s.kind = ChartKind::Line;
        s.pointcolours = false;
        s.colour = data.fillmode ? 0x000000 : l.lcolor;
        s.penwidth = int(i) == selected ? 4 : 2;
        if (data.fillmode) {
            s.fill = true;
            s.fillcolour = shown == 0 ? kLineBelowFirst : linefillcolour(shown - 1);
        }
        s.points.reserve(l.list.size());
        for (const LinePoint &p : l.list)
            s.points.push_back({p.ptime, double(p.pdata), s.colour, {}});
        m.series.push_back(std::move(s));
        ++shown;
    }
    return m;
}

LineChartView::LineChartView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pbmain"));
}

void LineChartView::setmodel(ChartModel model, bool nodata)
{
    m_model = std::move(model);
    m_nodata = nodata;
    update();
}

void LineChartView::paintto(QPainter &painter, const QRectF &area) const
{
    paintmodel(painter, area, m_model, m_nodata);
}

void LineChartView::paintmodel(QPainter &painter, const QRectF &area, const ChartModel &model, bool nodata)
{
    if (!nodata) {
        paintchart(painter, area, model);
        return;
    }
    painter.save();
    painter.fillRect(area, tcolor(kLineAboveLast));
    painter.setPen(Qt::black);
    if (!model.title.isEmpty())
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, model.title);
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("No data available"));
    painter.restore();
}

QSizeF LineChartView::naturalsize() const
{
    return size();
}

void LineChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintto(p, rect());
}

} // namespace korv

Tmyline_f::Tmyline_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("myline_f"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    panelleft = new QFrame(this);
    panelleft->setObjectName(QStringLiteral("panelleft"));
    auto *left = new QVBoxLayout(panelleft);
    left->setContentsMargins(0, 0, 0, 0);
    legendlist = new QListWidget(panelleft);
    legendlist->setObjectName(QStringLiteral("legendlist"));
    selectallbut = new QPushButton(QStringLiteral("Sel. all"), panelleft);
    selectallbut->setObjectName(QStringLiteral("selectallbut"));
    deselectallbut = new QPushButton(QStringLiteral("Desel. all"), panelleft);
    deselectallbut->setObjectName(QStringLiteral("deselectallbut"));
    left->addWidget(legendlist, 1);
    left->addWidget(selectallbut);
    left->addWidget(deselectallbut);
    lay->addWidget(panelleft);

    auto *main = new QVBoxLayout;
    sbmain = new QScrollArea(this);
    sbmain->setObjectName(QStringLiteral("sbmain"));
    sbmain->setWidgetResizable(false);
    sbmain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pbmain = new korv::LineChartView;
    sbmain->setWidget(pbmain);
    main->addWidget(sbmain, 1);
    panelslider = new QFrame(this);
    panelslider->setObjectName(QStringLiteral("panelslider"));
    auto *sl = new QHBoxLayout(panelslider);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Scale :"), panelslider));
    scale = new QSlider(Qt::Horizontal, panelslider);
    scale->setObjectName(QStringLiteral("scale"));
    scale->setMaximum(korv::kLineSliderMax);
    sl->addWidget(scale, 1);
    main->addWidget(panelslider);
    lay->addLayout(main, 1);

    connect(selectallbut, &QPushButton::clicked, this, &Tmyline_f::selectallbutClick);
    connect(deselectallbut, &QPushButton::clicked, this, &Tmyline_f::deselectallbutClick);
    connect(scale, &QSlider::valueChanged, this, [this] { shownow(); });
    connect(legendlist, &QListWidget::itemChanged, this, [this] { shownow(); });
    connect(legendlist, &QListWidget::currentRowChanged, this, [this] { shownow(); });
    init(false, false);
}

void Tmyline_f::init(bool pfullmode, bool pfillmode)
{
    data.init(korv::clock().now(), pfillmode);
    fullmode = pfullmode;
    legendlist->clear();
    selsave.clear();
}

void Tmyline_f::add(const QString &key, const QDateTime &ptime, int32_t value)
{
    data.add(key, plat::toTDateTime(ptime), value);
}

void Tmyline_f::add(const QString &key, double ptime, int32_t value)
{
    data.add(key, ptime, value);
}

void Tmyline_f::setyscale(int value)
{
    data.setyscale(value);
}

std::vector<bool> Tmyline_f::checked() const
{
    std::vector<bool> out(data.lines().size(), true);
    for (int i = 0; i < legendlist->count() && size_t(i) < out.size(); ++i)
        out[size_t(i)] = legendlist->item(i)->checkState() == Qt::Checked;
    return out;
}

void Tmyline_f::filllegend()
{
    const QSignalBlocker block(legendlist);
    legendlist->clear();
    int widest = 0;
    const QFontMetrics fm(legendlist->font());
    for (const korv::LineObject &l : data.lines()) {
        auto *it = new QListWidgetItem(l.key, legendlist);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
        it->setForeground(korv::tcolor(l.lcolor));
        widest = std::max(widest, fm.horizontalAdvance(l.key));
    }
    panelleft->setFixedWidth(widest + 30);
    // The bands of fill mode stack every line, so none can be hidden.
    legendlist->setEnabled(!data.fillmode);
    selectallbut->setVisible(!data.fillmode);
    deselectallbut->setVisible(!data.fillmode);
}

void Tmyline_f::shownow()
{
    if (m_inshow)
        return;
    m_inshow = true;
    panelslider->setVisible(fullmode);
    panelleft->setVisible(data.lines().size() > 1);
    const QFontMetrics fm(font());
    const int theight = fm.height();
    if (data.lines().empty()) {
        pbmain->resize(sbmain->viewport()->size());
        korv::ChartModel empty;
        empty.title = title;
        pbmain->setmodel(std::move(empty), true);
        m_inshow = false;
        return;
    }
    data.settle();
    if (legendlist->count() != int(data.lines().size()))
        filllegend();

    const int viewwidth = std::max(1, sbmain->viewport()->width());
    {
        const QSignalBlocker block(scale);
        scale->setMinimum(std::min(viewwidth, korv::kLineSliderMax));
        if (!fullmode)
            scale->setValue(scale->minimum());
    }
    const int linelength = fullmode ? std::max(scale->value(), viewwidth) : viewwidth;
    const double days = std::max(1.0 / 24, data.stop - data.start);
    hourmode = korv::linehourmode(linelength / days, fm.horizontalAdvance(QStringLiteral("mon 20 sep   ")));
    const int botline = sbmain->viewport()->height() - (fullmode ? 2 : 1) * theight;
    scaleinfo = korv::linescale(data.maxy, botline, theight);
    pbmain->resize(linelength, sbmain->viewport()->height());
    korv::ChartModel model =
        korv::linechartmodel(data, checked(), scaleinfo, title, legendlist->currentRow());
    model.ylabel = ylabel;
    // Thin lines in the small chart, the selected legend line wider in full mode.
    if (!fullmode)
        for (korv::ChartSeries &s : model.series)
            s.penwidth = 1;
    pbmain->setmodel(std::move(model), data.nodata());
    m_inshow = false;
}

void Tmyline_f::clear()
{
    init(fullmode, data.fillmode);
    shownow();
}

void Tmyline_f::saveselection()
{
    selsave = checked();
}

void Tmyline_f::reloadselection()
{
    {
        const QSignalBlocker block(legendlist);
        for (int i = 0; i < legendlist->count() && size_t(i) < selsave.size(); ++i)
            legendlist->item(i)->setCheckState(selsave[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    shownow();
}

void Tmyline_f::selectallbutClick()
{
    {
        const QSignalBlocker block(legendlist);
        for (int i = 0; i < legendlist->count(); ++i)
            legendlist->item(i)->setCheckState(Qt::Checked);
    }
    shownow();
}

void Tmyline_f::deselectallbutClick()
{
    {
        const QSignalBlocker block(legendlist);
        for (int i = 0; i < legendlist->count(); ++i)
            legendlist->item(i)->setCheckState(Qt::Unchecked);
    }
    shownow();
}

void Tmyline_f::print(int site)
{
    if (data.lines().empty())
        return;
    printchart(*this, site);
}

void Tmyline_f::paintto(QPainter &painter, const QRectF &area) const
{
    korv::ChartModel model = pbmain->model();
    model.legend = data.lines().size() > 1;
    for (korv::ChartSeries &s : model.series)
        s.penwidth = 1;
    korv::LineChartView::paintmodel(painter, area, model, pbmain->nodata());
}

QSizeF Tmyline_f::naturalsize() const
{
    return pbmain->size();
}

bool Tmyline_f::savetofile(int filetype, const QString &myfilename, QString *error)
{
    shownow();
    QString err;
    bool ok = false;
    switch (filetype) {
    case 1: {
        // Legend and the visible part of the chart, as the window shows them.
        const int legendw = panelleft->isVisible() ? panelleft->width() : 0;
        const QSize view = sbmain->viewport()->size();
        QImage img(legendw + view.width(), view.height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        if (legendw > 0)
            panelleft->render(&p);
        const int scrolled = sbmain->horizontalScrollBar()->value();
        pbmain->render(&p, QPoint(legendw, 0), QRegion(scrolled, 0, view.width(), view.height()));
        p.end();
        ok = korv::writepicture(img, korv::PictureFormat::Bmp, myfilename, &err);
        break;
    }
    case 2:
        ok = korv::writesemicolontext(korv::linetext(data, checked()), myfilename, &err);
        break;
    case 3:
        ok = korv::writeworkbook(korv::lineworkbook(data, checked()), myfilename, &err);
        break;
    default:
        err = QStringLiteral("Unknown file type");
        break;
    }
    if (error)
        *error = err;
    return ok;
}

void Tmyline_f::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    shownow();
}
