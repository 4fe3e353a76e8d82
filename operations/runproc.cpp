/*
 * Shows the processes that run on the servers and lets the user cancel them. buildcontent fetches
 * the reply into the list's own grid, copies it and has mergeprocrows write it back with the split
 * status texts joined. The row count left in the grid's tag goes into the status line. Cancelling
 * runs a command from the list and then builds the content again.
 */
#include "operations/runproc.h"

#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "wire/formatters.h"

namespace korv {

// n counts the rows written so far, so n - 1 is the process a continuation belongs to. Number "12"
// with status "Backup", then a row with number cell " 3 files", give one row with the status
// "Backup", CR LF, "3 files ": the leading blank makes the second row a continuation.
void mergeprocrows(const plat::StringGrid &reply, plat::StringGrid &out)
{
    constexpr int kCols = 5;
    out.reset();
    out.setColCount(kCols);
    int n = 0;
    const int rows = std::min(reply.tag(), reply.rowCount());
    for (int r = 0; r < rows; ++r) {
        const QString num = reply.cell(1, r);
        const bool continues = num.isEmpty() || !num.front().isDigit();
        if (continues && n > 0) {
            out.setCell(4, n - 1, out.cell(4, n - 1) + num.trimmed() + u' ');
            continue;
        }
        out.setRowCount(n + 1);
        out.setCell(0, n, reply.cell(0, r));
        out.setObject(0, n, reply.object(0, r));
        if (continues) {
            out.setCell(4, n, num.trimmed() + u' ');
        } else {
            out.setCell(1, n, num);
            out.setCell(2, n, reply.cell(2, r));
            out.setCell(3, n, cutlastdot(reply.cell(3, r)));
            out.setCell(4, n, reply.cell(4, r) + QStringLiteral("\r\n"));
        }
        ++n;
    }
    out.setTag(n);
}

} // namespace korv

Trunproc_f::Trunproc_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("runproc_f"));
    setWindowTitle(QStringLiteral("Processes running"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80, -1, {}, 0, true, true},
         {QStringLiteral("ID"), 50, -1, QStringLiteral("process_num"), 0, false, true},
         {QStringLiteral("Process"), 140, -1, QStringLiteral("process"), 0, true, true},
         {QStringLiteral("Start time"), 130, -1, QStringLiteral("start_time"), 0, true, true},
         {QStringLiteral("Status"), 400, -11, QStringLiteral("status")}},
        {ListAction(QStringLiteral("Cancel process"), QStringLiteral("canproc"), 0, 1, {}, [this] { canprocClick(); })},
        {}, korv::kStatusLine);
    // clang-format on
    hg = list->hg;
    hg->setrangeselect(true);
    Loaded();
}

void Trunproc_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    const korv::RequestResult r = list->report(
        scope, mydomulticmd(u'S', QStringLiteral("select process_num,process,start_time,status from processes"), {},
                            {}, {}, g, 0));
    // mergeprocrows empties its output before it reads the reply, so the reply needs a grid of its
    // own.
    plat::StringGrid reply = g;
    korv::mergeprocrows(reply, g);
    list->show(korv::countline(r, g.tag(), QStringLiteral("%1 processes")));
}

void Trunproc_f::canprocClick()
{
    hg->docommand(QStringLiteral("cancel proc %s"), 1, -1, [this] {
        updatecontent();
        // The refreshed list can be empty, hence the count before row 0 is selected.
        if (hg->rowcount() > 0)
            hg->selectrow(0);
    });
}
