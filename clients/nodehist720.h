#pragma once
// The two-year daily history of one node of one server (windows 23 and 210): the typed node
// list, a small line chart per series and a large history chart of the series clicked last.

#include "display/jgform.h"
#include "wire/history.h"

#include <QString>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class QListWidget;
class Thistdisp_f;
class Tmyline_f;

namespace korv {

struct NodeSeries
{
    const char *prefix;
    const char *title;
};

inline constexpr NodeSeries kNodeActivity[] = {
    {"n4954_", "Daily number of files backed up"},     {"n4961_", "Daily amount backed up (MB)"},
    {"n4964_", "Time elapsed for backup (Minutes)"},   {"narch_", "Daily amount archived (MB)"},
    {"narche_", "Time elapsed for archive (Minutes)"}, {"n4966_", "Network transfer rate (KB/sec)"},
    {"n4981_", "Client side dedup reduction(%)"},
};
inline constexpr NodeSeries kNodeOccupancy[] = {
    {"n_", "Logical occupancy (GB)"},
    {"np_", "Physical occupancy (GB)"},
    {"nr_", "Reporting occupancy (GB)"},
    {"nf_", "Stored files"},
};

// Node types of the typed node list.
enum NodeType { kUntyped = 0, kClientNode = 1, kNasNode = 2, kServerNode = 3 };

// Whether series index of the series table shows for a node of that type: clients and untyped
// nodes show every series; NAS nodes hide "Time elapsed for backup (Minutes)" and "Client side
// dedup reduction(%)" or "Reporting occupancy (GB)"; server nodes show the first two.
bool nodeseriesshown(std::span<const NodeSeries> table, int nodetype, int index);

// The days of ring in date order whose value is above 0, as (TDateTime, value).
std::vector<std::pair<double, int32_t>> positivedays(const trec365 &ring);

} // namespace korv

class Tnodehist720_f : public Tjgform
{
    Q_OBJECT

public:
    Tnodehist720_f(QWidget *owner, bool crosscap, int winnum, std::span<const korv::NodeSeries> table);

    QListWidget *nodelist = nullptr;
    std::vector<Tmyline_f *> minic;
    Thistdisp_f *hd = nullptr;
    QString node;
    int nodetype = korv::kUntyped;
    int lastcha = 0;
    std::vector<trec365> rings;

    void localformshow() override;
    // Shows the content of the node chosen.
    void buildcontent() override;
    void nodelistClick();
    void showcontent();
    void minic1Click(int tag);
    void fillmaxichart(int n);
    void print() override;
    void savetofile() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::span<const korv::NodeSeries> m_table;
};

class Tnodeact720_f : public Tnodehist720_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 23;
    Tnodeact720_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
    QString getprinthead() const override;
};

class Tnodeocc720_f : public Tnodehist720_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 210;
    Tnodeocc720_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
    QString getprinthead() const override;
};
