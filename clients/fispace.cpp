/*
 * Shows file spaces in a grid and runs the popup actions on its rows. Each action takes the node
 * name and the numeric ID from fixed grid columns and identifies the file space to the server by
 * that ID. Deletions go out through the grid as one command template, and a callback reports and
 * rebuilds the list when they are done. Moving data opens a dialog for one row, while counting
 * files checks both values first and then opens a command window.
 */
#include "clients/fispace.h"

#include "clients/movenodedata.h"
#include "core/cmdrun.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QPointer>

namespace {
// Positions in the column list of the constructor, counted from 0: Server is 0, Nodename 1,
// Filespace name 2, ID 3. Inserting or moving a column there means changing these too, or commands
// would be built from the wrong cells.
constexpr int kNodeCol = 1;
constexpr int kIdCol = 3;
} // namespace

Tfispace_f::Tfispace_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("fispace_f"));
    setWindowTitle(QStringLiteral("Filespaces"));
    capsave = windowTitle();
    using korv::ListAction;
    using C = korv::ListColumn;
    const QString n;
    // The lambdas below capture these texts by value, because they run long after the
    // constructor's locals are gone.
    const QString many = QStringLiteral("Deletion job(s) has been started");
    const QString one = QStringLiteral("Deletion job has been started");
    // clang-format off
    list = new korv::ListBlock(this,
        {C(QStringLiteral("Server"), 80),
         C(QStringLiteral("Nodename"), 100, -1001, QStringLiteral("node_name")),
         C(QStringLiteral("Filespace name"), 120, -1201, QStringLiteral("filespace_name")),
         C(QStringLiteral("ID"), 30, -1, QStringLiteral("filespace_id"), 0, false),
         C(QStringLiteral("Type"), 80, -1, QStringLiteral("filespace_type")),
         C(QStringLiteral("Capacity"), 70, -3, QStringLiteral("capacity"), 0, false),
         C(QStringLiteral("% Utilized"), 70, -1, QStringLiteral("pct_util"), 0, false),
         C(QStringLiteral("Last backup"), 150, -8, QStringLiteral("backup_end")),
         C(QStringLiteral("Last archive"), 150, -8, QStringLiteral("last_archive_complete"), 710),
         C(QStringLiteral("Last replication"), 150, -8, QStringLiteral("last_repl_comp"), 710)},
        {ListAction(QStringLiteral("Delete all space managed data from the filespace"), QStringLiteral("delspace"), 0, 0, n, [this, many] {
             // The type parameter brings its own leading space, as deleteClick joins it straight
             // onto the template. The empty one of the next action leaves the command without a t=
             // part.
             deleteClick(QStringLiteral("Are you sure you want to delete all space managed data from the filespace(s)?"),
                         QStringLiteral(" t=sp"), many);
         }),
         ListAction(QStringLiteral("Delete all non space managed data from the filespace"), QStringLiteral("delall"), 0, 1, n, [this, many] {
             deleteClick(QStringLiteral("Are you sure you want to delete all non space managed data from the filespace(s)?"),
                         QString(), many);
         }),
         ListAction(QStringLiteral("Delete archive data from the filespace"), QStringLiteral("delarch"), 0, 1, n, [this, one] {
             deleteClick(QStringLiteral("Are you sure you want to delete all archive data from this filespace ?"),
                         QStringLiteral(" t=ar"), one);
         }),
         ListAction(QStringLiteral("Delete backup data from the filespace"), QStringLiteral("delback"), 0, 1, n, [this, one] {
             deleteClick(QStringLiteral("Are you sure you want to delete all backup data from this filespace ?"),
                         QStringLiteral(" t=ba"), one);
         }),
         ListAction(QStringLiteral("Move nodedata"), QStringLiteral("movedata"), 0, 0, n, [this] { movedataClick(); }),
         ListAction(QStringLiteral("Query FScount"), QStringLiteral("fscount"), 815, 0, n, [this] { fscountClick(); })});
    // clang-format on
    list->hg->setrangeselect(true);
    Loaded();
}

void Tfispace_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The where clause keeps file space 888 out of the grid, so the row actions are not offered on
    // it.
    list->select(scope, QStringLiteral(" from filespaces where filespace_id<>888"));
    list->show();
}

void Tfispace_f::deleteClick(const QString &question, const QString &typeparm, const QString &message)
{
    // The row count is tested first, so an empty grid asks no question.
    if (list->hg->rowcount() == 0 || !askyesno(question))
        return;
    // The two %s stay in the text for docommand, which gets the node and ID columns in that order.
    // With " t=ba", node ALPHA and ID 3 the command is "del fi ALPHA 3 t=ba namet=fsid";
    // namet=fsid is needed because the second value is an ID, not a name.
    const QString cmd = QStringLiteral("del fi %s %s") + typeparm + QStringLiteral(" namet=fsid");
    // The window may be closed before the callback runs. QPointer turns null when the window is
    // destroyed, which a captured this would not. The message is copied into the lambda, since the
    // parameter is just a reference.
    QPointer<Tfispace_f> self(this);
    list->hg->docommand(cmd, kNodeCol, kIdCol, [self, message] {
        if (!self)
            return;
        self->list->message(message);
        self->updatecontent();
    });
}

void Tfispace_f::movedataClick()
{
    const QString node = list->hg->cell(kNodeCol);
    if (node.isEmpty())
        return;
    rundialog(new Tmovenodedata_f(this), node, list->hg->cell(kIdCol));
}

void Tfispace_f::fscountClick()
{
    const QString node = list->hg->cell(kNodeCol);
    if (node.isEmpty())
        return;
    const korv::Quoted n = korv::ispname(u"Nodename", node);
    // The upper bound is the largest signed 32-bit integer. If both values are refused, the error
    // of the node name is the one shown.
    const korv::Quoted id = korv::ispnumber(u"ID", list->hg->cell(kIdCol), 0, 2147483647);
    if (!n || !id) {
        plat::showMessage(QStringLiteral("Error"), !n ? n.error : id.error);
        return;
    }
    // Both values go into a single arg call, so a "%2" inside the node name is not taken for the
    // second placeholder.
    opencmdwindow(QStringLiteral("q fscounts %1 %2 nametype=fsid").arg(n.text, id.text), false, mytcol(),
                  mytserv());
}
