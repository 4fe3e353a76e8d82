#pragma once
// The support data display window: the data sets in the collector's "tsmsupport" folder, their
// two text files shown in the editor, and the summary table of the selected set loaded for
// the three analyses.

#include "core/jform.h"

class QListWidget;
class QPushButton;

namespace plat {
class StringGrid;
}

namespace korv {

// The summary table of the data set selected last: row 0 the headings, the data rows below.
plat::StringGrid &supportgrid();
// Reads supportgrid's headings again (after it was filled).
void supportheadings();
// The column of a heading, without regard to case; -1 when the table has no such column.
int supportcol(const QString &heading);
// A data row's cell under heading; empty when the table has no such column.
QString supportcell(int row, const QString &heading);
// Empties supportgrid and its headings, as a fresh console has them.
void resetsupporttable();
// Loads the ".tx1" table of data set set through window's collector into supportgrid (emptied
// when it cannot be read) and reads its headings.
void loadsupporttable(Tjform &window, const QString &set);
// What the analyses of supportgrid cannot rely on: the failure of its last load, or of the
// listing of the data sets after it; complete when the table was read.
RequestResult &supportunread();

} // namespace korv

class Ttsmsupportshow_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 103;
    Ttsmsupportshow_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QListWidget *datalist = nullptr;
    QPushButton *deletebut = nullptr;
    QPushButton *butdisp1 = nullptr;
    QPushButton *butdisp2 = nullptr;
    QPushButton *butdisp4 = nullptr;
    QPushButton *butdisp5 = nullptr;
    QPushButton *butdisp6 = nullptr;

    void localformshow() override;
    void datalistClick();
    void deletebutClick();
    // Instrumentation ("_inst.txt") and environment ("_info.txt") data in the editor.
    void butdisp1Click();
    void butdisp2Click();
    // The analyses (windows 169, 170, 171) of the loaded table.
    void butdisp4Click();
    void butdisp5Click();
    void butdisp6Click();

private:
    void showtext(const QString &ending);
    void openanalysis(int win);
};
