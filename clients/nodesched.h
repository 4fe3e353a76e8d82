#pragma once
// Window 25, "Nodes and their schedules": each node of one or many servers with the schedules
// associated with it, one per column, and the nodes without any.

#include "display/jtform.h"

class QListWidget;

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
// The rows of the window from the reply (server, node, domain, schedule): one row per server
// (and collector) and node, whatever order the rows come in, its schedules from column 3 on in
// the order they came. Gives the most schedules of one node.
int schedulerows(const plat::StringGrid &reply, plat::StringGrid &out);
// The number of schedule columns for the most schedules of one node: one more, at least four.
int schedulecolumns(int widest);
} // namespace korv

class Tnodesched_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 25;

    Tnodesched_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QListWidget *list1 = nullptr;

    void buildcontent() override;
};
