/*
 * Lets the user edit the look of the charts and turns it into a chart string. The settings live in
 * two places: m_look holds the colours, while the 3D, gradient and line width settings are read
 * from the widgets; look() joins them. A change of either kind ends in redraw, which repaints the
 * swatches and the sample chart from look(). FormShow loads chartstring, or the console's default
 * when it is empty; "OK" writes the result back to chartstring, and "Set as default" stores it in
 * the console key.
 */
#include "chartsetup.h"
#include "wire/consolekey.h"

#include "display/tcolor.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korv {

namespace {

const QString kChartDefault = QStringLiteral("chartdefault");

// One picker for the whole program, created on first use. It is empty until setcolourpicker fills
// it, and pick opens the Qt dialog as long as it is empty; setting an empty function brings the
// dialog back.
ColourPicker &pickerseam()
{
    static ColourPicker p;
    return p;
}

} // namespace

std::optional<QString> chartdefault()
{
    const QVariant v = korv::consolekey().value(kChartDefault);
    // An invalid variant means that the value does not exist. A stored empty string is valid and
    // is returned as such.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void setchartdefault(const QString &chart)
{
    korv::consolekey().setValue(kChartDefault, chart);
}

void setcolourpicker(ColourPicker picker)
{
    pickerseam() = std::move(picker);
}

ChartModel samplechart(const ChartAppearance &look, const std::vector<int> &values)
{
    ChartModel m;
    m.title = QStringLiteral("Title of data");
    m.legend = false;
    m.ymin = 0;
    m.ymax = 1000;
    // The model has one background field: with a gradient it carries the start colour, and backcol
    // is not used.
    m.background = look.gradient ? look.gradstart : look.backcol;
    m.gradient = look.gradient;
    m.gradientend = look.gradend;
    m.threed = look.threed;
    ChartSeries s;
    s.colour = look.linecol;
    s.penwidth = look.linewidth;
    s.pointcolours = false;
    for (size_t i = 0; i < values.size(); ++i)
        s.points.push_back({double(i + 1), double(values[i]), look.linecol, QString()});
    // Half a step of room at both ends, so that the first and the last point keep their labels.
    m.xfrom = 0.5;
    // Twenty values stand at x 1 to 20, on an axis from 0.5 to 20.5.
    m.xto = double(values.size()) + 0.5;
    m.series.push_back(std::move(s));
    return m;
}

} // namespace korv

using namespace korv;

namespace {

void paintswatch(QPushButton *button, uint32_t colour)
{
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(tcolor(colour).name()));
}

} // namespace

Tchartsetup_f::Tchartsetup_f(QWidget *owner)
    : Teditform(owner)
{
    setObjectName(QStringLiteral("chartsetup_f"));
    setWindowTitle(QStringLiteral("Setup of chart appearance"));
    // Numbers from 0 to 999, inside the sample's axis of 0 to 1000. They are drawn once per
    // dialog, so the curve keeps its shape while the look changes.
    for (int i = 0; i < 20; ++i)
        m_sample.push_back(int(QRandomGenerator::global()->bounded(1000)));
    samplechart = new ChartWidget(this);
    samplechart->setObjectName(QStringLiteral("samplechart"));
    samplechart->setMinimumSize(320, 200);
    threed = new QCheckBox(QStringLiteral("3D style :"), this);
    threed->setObjectName(QStringLiteral("threed"));
    nongradient = new QRadioButton(QStringLiteral("Non graduated background"), this);
    nongradient->setObjectName(QStringLiteral("nongradient"));
    nongradient->setChecked(true);
    gradient = new QRadioButton(QStringLiteral("Graduated background"), this);
    gradient->setObjectName(QStringLiteral("gradient"));
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    backcolbut = button("backcolbut", "Non-graduated color");
    gradstartbut = button("gradstartbut", "Graduated start color");
    gradendbut = button("gradendbut", "Graduated end color");
    linecolbut = button("linecolbut", "Line color");
    linewidth = new QSpinBox(this);
    linewidth->setObjectName(QStringLiteral("linewidth"));
    // setValue clamps to this range, so a chart string with a thicker line is shown, and saved
    // again, with 10.
    linewidth->setRange(1, 10);
    linewidth->setValue(2);
    QPushButton *ok = button("okbut", "OK");
    QPushButton *cancel = button("cancelbut", "Cancel");
    QPushButton *setdefault = button("setdefaultbut", "Set as default");

    auto *grid = new QGridLayout;
    grid->addWidget(threed, 0, 0);
    grid->addWidget(nongradient, 1, 0);
    grid->addWidget(backcolbut, 1, 1);
    grid->addWidget(gradient, 2, 0);
    grid->addWidget(gradstartbut, 2, 1);
    grid->addWidget(gradendbut, 3, 1);
    grid->addWidget(linecolbut, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Line thickness :"), this), 5, 0);
    grid->addWidget(linewidth, 5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(setdefault);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(samplechart, 1);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(threed, &QCheckBox::toggled, this, &Tchartsetup_f::redraw);
    // The two radio buttons share a parent and exclude each other, so each switch toggles this one
    // too; a second connection would only redraw twice.
    connect(nongradient, &QRadioButton::toggled, this, &Tchartsetup_f::redraw);
    connect(linewidth, &QSpinBox::valueChanged, this, &Tchartsetup_f::redraw);
    // pick changes the colour through a reference into m_look, so the next look() already has it.
    connect(backcolbut, &QPushButton::clicked, this, [this] { pick(m_look.backcol); });
    connect(gradstartbut, &QPushButton::clicked, this, [this] { pick(m_look.gradstart); });
    connect(gradendbut, &QPushButton::clicked, this, [this] { pick(m_look.gradend); });
    connect(linecolbut, &QPushButton::clicked, this, [this] { pick(m_look.linecol); });
    connect(ok, &QPushButton::clicked, this, &Tchartsetup_f::okbutClick);
    connect(cancel, &QPushButton::clicked, this, &Tchartsetup_f::reject);
    connect(setdefault, &QPushButton::clicked, this, &Tchartsetup_f::setdefaultClick);
    redraw();
}

void Tchartsetup_f::FormShow()
{
    if (chartstring.isEmpty())
        if (const std::optional<QString> def = chartdefault())
            chartstring = *def;
    const ChartAppearance a = applychartstring(chartstring, look());
    // The setters below can fire redraw, which takes its colours from m_look. The values still to
    // be set come from the copy a, so these redraws cannot disturb them.
    m_look = a;
    threed->setChecked(a.threed);
    (a.gradient ? gradient : nongradient)->setChecked(true);
    linewidth->setValue(a.linewidth);
    // Needed even though the setters can redraw: a widget that already has its new value sends no
    // signal, and a change of colours alone would not be painted.
    redraw();
}

// The 3D, gradient and line width fields of m_look go stale as soon as the user touches a widget.
// Code that needs the whole look must call this instead of reading m_look.
ChartAppearance Tchartsetup_f::look() const
{
    ChartAppearance a = m_look;
    a.threed = threed->isChecked();
    a.gradient = gradient->isChecked();
    a.linewidth = linewidth->value();
    return a;
}

void Tchartsetup_f::pick(uint32_t &colour)
{
    std::optional<uint32_t> chosen;
    if (pickerseam()) {
        chosen = pickerseam()(this, colour);
    } else {
        const QColor c = QColorDialog::getColor(tcolor(colour), this);
        // A cancelled dialog returns an invalid colour, and the old one stays. The conversion is
        // needed because a TColor keeps red in its lowest byte (255 is pure red) where a QRgb
        // keeps blue.
        if (c.isValid())
            chosen = toTColor(c.rgb());
    }
    if (chosen)
        colour = *chosen;
    redraw();
}

void Tchartsetup_f::redraw()
{
    const ChartAppearance a = look();
    backcolbut->setEnabled(!a.gradient);
    gradstartbut->setEnabled(a.gradient);
    gradendbut->setEnabled(a.gradient);
    paintswatch(backcolbut, a.backcol);
    paintswatch(gradstartbut, a.gradstart);
    paintswatch(gradendbut, a.gradend);
    paintswatch(linecolbut, a.linecol);
    // Qualified, because the member samplechart, the widget, hides the function of the same name;
    // chartstring below is the same case.
    samplechart->setmodel(korv::samplechart(a, m_sample));
}

void Tchartsetup_f::okbutClick()
{
    // Set before accept, so the result is in place when the dialog closes. "Cancel" leaves
    // chartstring as FormShow left it, which can be the default instead of an empty string.
    chartstring = korv::chartstring(look());
    accept();
}

// Takes effect at once and leaves the dialog open with chartstring untouched, so a later "Cancel"
// does not undo it.
void Tchartsetup_f::setdefaultClick()
{
    setchartdefault(korv::chartstring(look()));
}
