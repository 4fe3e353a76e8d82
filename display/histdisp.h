#pragma once
// The history chart frame: one daily history ring of the collector drawn as a line or bar
// chart, day by day or as monthly averages, over a chosen time span, with a ten-point moving
// average (line chart) and a straight-line trend for some months ahead. It saves the picture or
// the displayed points to a file. History windows give it a ring with fillmaxichart; the
// tabbed grid frame's History tab embeds one without the save controls.

#include "display/histseries.h"
#include "wire/history.h"

#include <QFrame>
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace korv {
class ChartWidget;
}

class Thistdisp_f : public QFrame
{
    Q_OBJECT

public:
    // Formats of the save list, by item index.
    enum SaveFormat { Bitmap = 0, Metafile = 1, Text = 2, Excel = 3, Jpeg = 4 };
    // The file name the save asks for (scripted in tests); empty when cancelled.
    using FilePicker = std::function<QString(QWidget *parent, const QString &title, const QString &filter,
                                             const QString &suffix)>;
    static void setfilepicker(FilePicker picker);

    explicit Thistdisp_f(QWidget *parent = nullptr);

    // Takes copies of the ring, the divide flag and the title and redraws.
    void fillmaxichart(const trec365 &prec365, bool pmegs, const QString &ptit);
    // Redraws from the ring kept.
    void radio_lineClick();
    // Stores the trend choice in "historytrend" and redraws.
    void trendcomboChange();
    // Asks for a file name and saves in the format chosen in saveformat.
    void savebutClick();
    // Saves the chart or its points in one of the save formats to path. The formats a build
    // cannot write yet are refused with a message; error gets it.
    bool savechart(int format, const QString &path, QString *error = nullptr);
    // Whether savechart can write a format.
    static bool canSave(int format);

    // The look of the embedded chart of the History tab: bars and monthly averages at the
    // start, pens of 2, the data line in the legend, no weekend colours, no save controls.
    void settablook();

    // Whether line and detailed display are chosen.
    bool line() const;
    bool detailed() const;

    // --- fields ---------------------------------------------------------------------------
    trec365 rec365;
    bool megs = false;
    QString tit;
    ttrans365 dat365;
    // The last drawn series.
    const korv::HistorySeries &series() const { return m_series; }

    // --- controls -------------------------------------------------------------------------
    korv::ChartWidget *mychart = nullptr;
    QFrame *optionspanel = nullptr;
    QRadioButton *radio_line = nullptr;
    QRadioButton *radio_bar = nullptr;
    QRadioButton *radio_detailed = nullptr;
    QRadioButton *radio_average = nullptr;
    QComboBox *timecombo = nullptr;
    QComboBox *trendcombo = nullptr;
    QGroupBox *savegroup = nullptr;
    QComboBox *saveformat = nullptr;
    QPushButton *savebut = nullptr;

private:
    void redraw();

    korv::HistorySeries m_series;
    korv::HistoryLook m_look;
};
