#pragma once
// Window 37, "Drive usage analysis": who used the tape drives in a period of up to 30 days and
// how busy they were. The mounts of the summary table are tied through the activity log to
// their processes, client sessions or library-sharing servers (reports/drvusagedata.h) and shown
// as a Gantt chart, an hourly bar chart of the drives' capacity used, a tree to narrow the
// analysis, its summary and the volumes it used.

#include "display/chart.h"
#include "display/jgform.h"
#include "reports/drvusagedata.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tmygant_f;
class Tperselect_f;
namespace korv {
class BuildScope;
}

class Tdrvusage_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 37;
    Tdrvusage_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Tperselect_f *pselect = nullptr;
    QComboBox *libcombo = nullptr;
    QPushButton *gobut = nullptr;
    QPushButton *printbut = nullptr;
    QLabel *statuslabel = nullptr;
    Tmygant_f *mg = nullptr;
    korv::ChartWidget *barchart = nullptr;
    QTreeWidget *tree = nullptr;
    QPlainTextEdit *memo = nullptr;
    QListWidget *volused = nullptr;

    int numdrives = 0;
    // Why the drive count could not be read; empty when it was.
    QString countfailure;
    int availhours = 0;
    double start = 0, end = 0;
    korv::drvusage::Analysis analysis;
    korv::drvusage::Part part;

    void localformshow() override;
    void buildcontent() override {}
    void do_analysis();
    // Stages 1 to 5: the drive count (into numdrives), the mounts, the messages, the sessions
    // and the processes of the period, read from the replies.
    korv::drvusage::Inputs fetchinputs(korv::BuildScope &scope, const QString &filter,
                                       const QString &countselect);
    void treeChange();
    void volusedClick();
    void barselect(int row);
    void print() override;
    // The library condition of the selects: empty for all libraries; refused (false) when the
    // name cannot be sent.
    bool libraryfilter(QString &filter, QString &countselect) const;

private:
    void stage(int n);
    void showbars();
    // The bar chart's title and axes, without bars.
    static korv::ChartModel barframe();
    std::vector<QTreeWidgetItem *> m_items;
};
