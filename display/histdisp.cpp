/*
 * Turns a kept history ring into a chart and lets the user change how it is shown and save it. New
 * data, the radio buttons, the time span and the trend choice all lead to redraw(), which reads
 * the controls, builds the series from the ring, derives the points from it and hands the chart
 * widget a new model. Nothing is cached between draws except the ring, its flag and title, and the
 * look. Saving works on what the last redraw() left: pictures come from the chart widget, text and
 * workbook files from the points in dat365.
 */
#include "display/histdisp.h"

#include "display/chart.h"
#include "display/export.h"
#include "platform/savefile.h"
#include "platform/uiport.h"
#include "wire/datepattern.h"
#include "wire/utils.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

using namespace korv;

namespace {

// The stored number is the item index in trendcombo, not a count of months, so reordering that
// list would change what a saved value means.
const QString kTrendValue = QStringLiteral("historytrend");

// One picker shared by all frames. As a function-local static it is constructed on first use, so
// it can be set before any frame exists.
Thistdisp_f::FilePicker &picker()
{
    static Thistdisp_f::FilePicker p;
    return p;
}

// The table below is indexed by SaveFormat, so its rows must keep the order of that enum and of
// the items in saveformat.
struct FormatFile
{
    const char *suffix;
    const char *filter;
};

// Extension and file filter of each save format.
constexpr FormatFile kFormats[] = {
    {"bmp", "Bitmap file (*.bmp)"},
    {"wmf", "Windows meta file (*.wmf)"},
    {"csv", "Semicolon separated file (*.csv)"},
    {"xlsx", "Excel file (*.xlsx)"},
    {"jpg", "JPG file (*.jpg)"},
};

// Adding the widgets to the layout moves them into the box, whatever parent they were created
// with. b may be null for a box with a single control.
QGroupBox *group(const QString &title, QWidget *a, QWidget *b, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(g);
    l->addWidget(a);
    if (b)
        l->addWidget(b);
    return g;
}

// A group box holding a pair of radio buttons, the first checked. The pair is made inside its
// own box, so that the pairs never take part in each other's exclusive choice.
QGroupBox *radiopair(const QString &title, QRadioButton *&first, const char *firstname,
                     const QString &firstcap, QRadioButton *&second, const char *secondname,
                     const QString &secondcap, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    first = new QRadioButton(firstcap, g);
    first->setObjectName(QString::fromLatin1(firstname));
    second = new QRadioButton(secondcap, g);
    second->setObjectName(QString::fromLatin1(secondname));
    // Checked before the constructor connects any signal, so this default causes no redraw.
    first->setChecked(true);
    auto *l = new QVBoxLayout(g);
    l->addWidget(first);
    l->addWidget(second);
    return g;
}

} // namespace

void Thistdisp_f::setfilepicker(FilePicker p)
{
    picker() = std::move(p);
}

Thistdisp_f::Thistdisp_f(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("histdisp"));
    mychart = new ChartWidget(this);
    mychart->setObjectName(QStringLiteral("mychart"));

    optionspanel = new QFrame(this);
    optionspanel->setObjectName(QStringLiteral("optionspanel"));
    // A child widget does not paint its own window colour by default, so without this the palette
    // set below would not show.
    optionspanel->setAutoFillBackground(true);
    QPalette pal = optionspanel->palette();
    pal.setColor(QPalette::Window, tcolor(0xD7D7D7));
    optionspanel->setPalette(pal);

    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    QGroupBox *charttype =
        radiopair(QStringLiteral("Chart type"), radio_line, "radio_line", QStringLiteral("Line chart"),
                  radio_bar, "radio_bar", QStringLiteral("Bar chart"), optionspanel);
    QGroupBox *display = radiopair(QStringLiteral("Data display"), radio_detailed, "radio_detailed",
                                   QStringLiteral("Detailed"), radio_average, "radio_average",
                                   QStringLiteral("Monthly average"), optionspanel);

    // Item order must match kHistorySpans, which redraw() indexes with the current item. The trend
    // list below is tied to kTrendMonths in the same way.
    timecombo = new QComboBox(optionspanel);
    named(timecombo, "timecombo");
    timecombo->addItems({QStringLiteral("2 years"), QStringLiteral("1 year"), QStringLiteral("6 months"),
                         QStringLiteral("3 months"), QStringLiteral("1 month"), QStringLiteral("14 days"),
                         QStringLiteral("7 days")});
    trendcombo = new QComboBox(optionspanel);
    named(trendcombo, "trendcombo");
    trendcombo->addItems({QStringLiteral("None"), QStringLiteral("1 month"), QStringLiteral("2 months"),
                          QStringLiteral("3 months"), QStringLiteral("6 months"), QStringLiteral("1 year"),
                          QStringLiteral("2 years")});
    // A stored index outside the seven items, such as 7 or -1, falls back to the default item.
    // This runs before trendcombo is connected, so reading the value does not write it back.
    const int trend = readregint(kTrendValue, kDefaultTrendItem);
    trendcombo->setCurrentIndex(trend >= 0 && trend < trendcombo->count() ? trend : kDefaultTrendItem);

    saveformat = new QComboBox(optionspanel);
    named(saveformat, "saveformat");
    // The workbook written is an .xlsx file (libxlsxwriter writes no older .xls): the list says so.
    saveformat->addItems({QStringLiteral("Bitmap (BMP)"), QStringLiteral("Meta file (WMF)"),
                          QStringLiteral("Semicolon sep. (CSV)"), QStringLiteral("Excel (XLSX)"),
                          QStringLiteral("JPEG (JPG)")});
    // Formats this build cannot write stay in the list, disabled.
    if (auto *items = qobject_cast<QStandardItemModel *>(saveformat->model()))
        for (int i = 0; i < items->rowCount(); ++i)
            items->item(i)->setEnabled(canSave(i));
    // Preselects the first format that can be written, so the list does not start on a disabled
    // item.
    for (int i = 0; i < saveformat->count(); ++i)
        if (canSave(i)) {
            saveformat->setCurrentIndex(i);
            break;
        }
    savebut = new QPushButton(QStringLiteral("Save now..."), optionspanel);
    named(savebut, "savebut");

    auto *opts = new QHBoxLayout(optionspanel);
    opts->addWidget(charttype);
    opts->addWidget(display);
    opts->addWidget(group(QStringLiteral("Time span"), timecombo, nullptr, optionspanel));
    opts->addWidget(group(QStringLiteral("Display trend for"), trendcombo, nullptr, optionspanel));
    savegroup = group(QStringLiteral("Save to file as ..."), saveformat, savebut, optionspanel);
    opts->addWidget(savegroup);
    opts->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(mychart, 1);
    outer->addWidget(optionspanel);

    // Switching a pair emits toggled twice, once for the button going off and once for the one
    // going on. Reacting only to the latter gives one redraw per choice.
    for (QRadioButton *r : {radio_line, radio_bar, radio_detailed, radio_average})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                radio_lineClick();
        });
    connect(timecombo, &QComboBox::currentIndexChanged, this, &Thistdisp_f::radio_lineClick);
    connect(trendcombo, &QComboBox::currentIndexChanged, this, &Thistdisp_f::trendcomboChange);
    connect(savebut, &QPushButton::clicked, this, &Thistdisp_f::savebutClick);
    // The connections came after the defaults were set, so this is the first draw and it already
    // uses the restored trend.
    redraw();
}

// The pen, legend and weekend settings last, because redraw() overwrites only the line and
// detailed fields of m_look.
void Thistdisp_f::settablook()
{
    m_look.penwidth = 2;
    m_look.lineinlegend = true;
    m_look.weekendbars = false;
    savegroup->hide();
    // Without the blockers each switched pair would redraw by itself. They stay active to the end
    // of the function, so the single explicit redraw() below is what updates the chart.
    const QSignalBlocker b1(radio_bar), b2(radio_line), b3(radio_average), b4(radio_detailed);
    radio_bar->setChecked(true);
    radio_average->setChecked(true);
    redraw();
}

bool Thistdisp_f::line() const
{
    return radio_line->isChecked();
}

bool Thistdisp_f::detailed() const
{
    return radio_detailed->isChecked();
}

// The arguments are kept because later control changes redraw from these members without the
// caller taking part.
void Thistdisp_f::fillmaxichart(const trec365 &prec365, bool pmegs, const QString &ptit)
{
    rec365 = prec365;
    megs = pmegs;
    tit = ptit;
    redraw();
}

void Thistdisp_f::radio_lineClick()
{
    redraw();
}

// Saves the choice at once. Frames created later start with it, while those already open keep
// their own, since the value is read only in the constructor.
void Thistdisp_f::trendcomboChange()
{
    writeregint(kTrendValue, trendcombo->currentIndex());
    redraw();
}

// currentIndex() is -1 when nothing is selected, and clamping turns that into item 0, so the table
// lookups stay in range. The look must be updated before the series is built, because its detailed
// flag decides between daily values and monthly averages.
void Thistdisp_f::redraw()
{
    const int span = kHistorySpans[std::clamp(timecombo->currentIndex(), 0, 6)];
    const int months = kTrendMonths[std::clamp(trendcombo->currentIndex(), 0, 6)];
    m_look.line = line();
    m_look.detailed = detailed();
    m_series = buildHistorySeries(rec365, span, !m_look.detailed, megs, months);
    // Keeps the points in step with the drawn series, so an export follows the chosen span and
    // averaging.
    dat365 = historypoints(m_series);
    mychart->setmodel(historychart(m_series, tit, m_look));
}

// Accepts exactly 0 to 4. The constructor uses it to enable list items and savebutClick() to
// refuse a format, so narrowing it here affects both.
bool Thistdisp_f::canSave(int format)
{
    return format >= Bitmap && format <= Jpeg;
}

bool Thistdisp_f::savechart(int format, const QString &path, QString *error)
{
    // Returns false so that a case can report and leave in one statement. error is optional and is
    // checked before it is written.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    switch (format) {
    case Bitmap:
        return korv::savepicture(*mychart, korv::PictureFormat::Bmp, path, error);
    case Metafile:
        return korv::savepicture(*mychart, korv::PictureFormat::Wmf, path, error);
    case Text:
        return korv::writesemicolontext(korv::historytext(korv::historypoints(dat365), consolelocale()), path, error);
    case Excel:
        return korv::writeworkbook(korv::historyrows(korv::historypoints(dat365), consolelocale()), path, error);
    case Jpeg:
        return korv::savepicture(*mychart, korv::PictureFormat::Jpeg, path, error);
    default:
        return fail(QStringLiteral("Unknown file format"));
    }
}

void Thistdisp_f::savebutClick()
{
    const int format = saveformat->currentIndex();
    // The range test protects the kFormats lookup below. With no item selected the index is -1 and
    // the click does nothing.
    if (format < 0 || format > Jpeg || !canSave(format))
        return;
    const FormatFile &f = kFormats[format];
    const QString title = QStringLiteral("Save graphic to file...");
    const QString filter = QString::fromLatin1(f.filter);
    const QString suffix = QString::fromLatin1(f.suffix);
    QString path;
    if (picker()) {
        // A picker's answer is used unchanged, so it must supply the extension itself. The dialog
        // adds the suffix to a name typed without one, turning "chart" into "chart.csv" for the
        // text format.
        path = picker()(this, title, filter, suffix);
    } else {
        QFileDialog dlg(this, title, QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(suffix);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            path = dlg.selectedFiles().first();
    }
    // An empty path means the choice was cancelled, which ends quietly without a message.
    if (path.isEmpty())
        return;
    QString error;
    if (!savechart(format, path, &error))
        plat::ui().messageBox(QStringLiteral("Error"), error, plat::Buttons::Ok);
}
