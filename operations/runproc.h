#pragma once
// Window 16, "Processes running": the processes of one or many ISP servers, with the status
// text a server splits over several reply rows joined again, and a cancel action.

#include "display/jtform.h"

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The reply rows (server, number, process, start time, status) as one row per process. A row
// whose number cell is empty or does not begin with a digit continues the status of the
// process before it (its number cell, trimmed, and a blank are added); one that comes before
// any process starts a row of its own, so no text is lost. The start time loses its fraction
// of seconds; the server cell keeps its object (the collector index). out's tag is the number
// of processes.
void mergeprocrows(const plat::StringGrid &reply, plat::StringGrid &out);
} // namespace korv

class Trunproc_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 16;

    Trunproc_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void canprocClick();
};
