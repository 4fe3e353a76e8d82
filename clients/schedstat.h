#pragma once
// Window 6, "Client schedule status": the client schedule events of one or many ISP servers
// for today or some days back, for every node or one, optionally the exceptions only; a pie of
// completed, failed and missed events beside the rows, which are coloured by status. A double
// click on an event shows the node's activity log from its scheduled start in the shared
// "Details" window.

#include "display/jtform.h"
#include "wire/datepattern.h"

#include <QString>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace korv {
class ChartWidget;
class ListBlock;
struct ChartModel;

// The registry value that keeps "Only show exceptions".
inline constexpr char16_t kSchedstatExc[] = u"schedstat_exc";

// The options of the event query.
struct SchedstatOptions
{
    int days = 1;
    bool specnode = false;
    QString node;
    bool exceptions = false;
};
// "q ev * * f=d begint=now endd=today" with " begind=-<days>" (days above 0), " nodes=<node>"
// (a specific node that is not empty) and " ex=y", in that order. A node that is no ISP node
// name (wildcards allowed) is refused: the command is empty and error says why.
QString schedstatcommand(const SchedstatOptions &o, QString *error);

// The classes of the pie, in their order: completed, failed (with severed) and missed.
struct SchedstatCounts
{
    int completed = 0, failed = 0, missed = 0;
};
// Counts the statuses (compared without regard to case) of column col of the rows.
SchedstatCounts schedstatcount(const plat::StringGrid &rows, int col);

struct PieSlice
{
    QString label; // "Completed 34 %"
    uint32_t colour;
    int percent;
};
// Whole percentages: each class's share truncated, and what is missing to 100 added to
// "Completed" (1 completed and 2 failed give 34 and 66), or to the first class with events when
// nothing completed; a class without events has no slice. No slice at all without events.
std::vector<PieSlice> schedstatpie(const SchedstatCounts &c);
// The pie of the slices, each labelled beside it in its colour.
ChartModel schedstatchart(const std::vector<PieSlice> &slices);

// The background of a row by its status: Completed light green, Missed light yellow, Failed
// light red, Started and In Progress light blue, anything else white.
uint32_t schedstatrowcolour(const QString &status);

// What a double click on an event does.
enum class EventClick { Nothing, NodeAccess, Details };
EventClick eventclick(const QString &status);

// "q act begind=<mm/dd/yyyy> begint=<hh:mm:ss> or=cl node=<node>" for an event's scheduled
// start as the server wrote it: read in the collector's date format when it is written that
// way, else in whichever server date format it is in. Empty, with error, for a start that is no
// date or a node that is no ISP node name.
QString eventactcommand(const QString &scheduledstart, const QString &node, const FormatLocale &collector,
                        QString *error);
// The TDateTime of a date and time in the collector's format, else in any server format; 0
// for text that is neither.
double decodeincollector(const QString &text, const FormatLocale &collector);

} // namespace korv

class Tschedstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 6;

    Tschedstat_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QSpinBox *numdays = nullptr;
    QCheckBox *exceptions = nullptr;
    QRadioButton *allnodes = nullptr;
    QRadioButton *specnode = nullptr;
    QLineEdit *nodename = nullptr;
    QPushButton *updatebut = nullptr;
    korv::ChartWidget *Chart1 = nullptr;
    // The slices the pie shows now.
    std::vector<korv::PieSlice> pieser;

    void localformshow() override;
    void buildcontent() override;
    bool localclosequery() override;
    int32_t gethgrowcolor(int row, int32_t org) override;

    void localgridDblClick();
    void Shownodelogfiles1Click();

private:
    void opennodeaccess(const QString &node);
    // The collector's date formats, read once per collector.
    const korv::FormatLocale &collectorlocale();
    korv::FormatLocale m_collocale;
    int m_collocalecol = -2;
};
