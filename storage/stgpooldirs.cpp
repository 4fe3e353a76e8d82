/*
 * Two list windows around container storage: one for the directories of the pools, with define,
 * delete and audit, and one for the containers, with audit and move. Both fill a list block in
 * buildcontent and take the words of their commands from fixed columns of the current row. Names
 * and directories are checked and quoted before they enter a command. The move works through a
 * command template that the grid completes, while the deletion builds its command directly.
 */
#include "storage/stgpooldirs.h"

#include "core/editform.h"
#include "core/getlist.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "display/cmdrules.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "storage/stgaction.h"
#include "wire/quoting.h"

#include <QVBoxLayout>

namespace {

// Shared by both windows. The mode tells the dialog how to read the other texts: "3" with pool and
// directory, "1" with a container name and an empty third text. If the dialog class is not
// registered, nothing happens.
void audit(Tjtform *w, Ttopbar_f *tb, const QString &mode, const QString &a, const QString &b)
{
    if (const auto create = korv::dialogcreator(QStringLiteral("Tauditcontainer_f"))) {
        rundialog(create(w), mode, a, b);
        tb->display(QStringLiteral("Audit was started"), 0);
    }
}

} // namespace

Tstgpooldirs_f::Tstgpooldirs_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("stgpooldirs_f"));
    setWindowTitle(QStringLiteral("Storage pool directories"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // The handlers capture this and read hg and tb at the click. Both members are still null here
    // and are set once the list exists.
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Audit containers"), QStringLiteral("audit"), 0, 0, n,
                   [this] { audit(this, tb, QStringLiteral("3"), hg->cell(1), hg->cell(2)); }),
        ListAction(QStringLiteral("Define directory"), QStringLiteral("defdir"), 0, -1, n,
                   [this] {
                       if (const auto create = korv::dialogcreator(QStringLiteral("Tdefstgpooldir_f")))
                           rundialog(create(this));
                       // Reads the list again whether or not a directory was defined.
                       updatecontent();
                   }),
        ListAction(QStringLiteral("Delete directory"), QStringLiteral("deldir"), 0, 0, n,
                   [this] { deleteClick(); })};
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80),
         ListColumn(QStringLiteral("Storage pool"), 150, -1001, QStringLiteral("stgpool_name")),
         ListColumn(QStringLiteral("Dir name"), 150, -1, QStringLiteral("dir_name")),
         ListColumn(QStringLiteral("Dir ID"), 50, -1, QStringLiteral("dirid"), 0, false),
         ListColumn(QStringLiteral("Access"), 100, -101, QStringLiteral("access")),
         ListColumn(QStringLiteral("Free space"), 70, -3, QStringLiteral("free_space_mb"), 0, false),
         ListColumn(QStringLiteral("Total space"), 70, -3, QStringLiteral("total_space_mb"), 0, false),
         ListColumn(QStringLiteral("Filesystem"), 100, -1, QStringLiteral("file_system")),
         ListColumn(QStringLiteral("Absolute path"), 150, -1, QStringLiteral("abs_path"))},
        popup);
    hg = list->hg;
    tb = list->tb;
    Loaded();
}

// The selected fields come from the columns given to the list block, so the text starts with a
// blank and "from".
void Tstgpooldirs_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from stgpool_dirs"), 713);
    list->show();
}

// Both words are copied before the question, so the command names the directory the user
// confirmed. A "No" still reads the list again.
void Tstgpooldirs_f::deleteClick()
{
    if (hg->rowcount() == 0)
        return;
    const QString pool = hg->cell(1), dir = hg->cell(2);
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete %1 ?").arg(dir),
                              plat::Buttons::YesNo) == plat::Answer::Yes) {
        const korv::Quoted p = korv::ispname(u"Storage pool", pool);
        // A directory with blanks is quoted.
        const korv::FsWord d = korv::filespaceword(dir);
        // The conditions run from left to right, so the command is sent only when both words can
        // be sent. An empty text is how filespaceword reports a refusal.
        if (p && !d.text.isEmpty() &&
            myperformcmd(QStringLiteral("del stgpooldir ") + p.text + u' ' + d.text, QString()))
            tb->display(QStringLiteral("%1 has been deleted").arg(dir), 0);
    }
    updatecontent();
}

Tcontainers_f::Tcontainers_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("containers_f"));
    setWindowTitle(QStringLiteral("Containers"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Audit container"), QStringLiteral("audit"), 0, 0, n,
                   [this] { audit(this, tb, QStringLiteral("1"), hg->cell(1), {}); }),
        ListAction(QStringLiteral("Move container"), QStringLiteral("move"), 0, 1, n,
                   [this] { moveClick(); })};
    // Shortens the column list to what differs. The last argument is false for the columns shown
    // as numbers and may be left out for text.
    const auto c = [](const char *caption, int width, int code, const char *select, bool text = true) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, text);
    };
    list = new korv::ListBlock(
        this,
        {c("Server", 80, -1, ""), c("Container", 180, -1, "container_name"),
         c("Storage pool", 150, -1001, "stgpool_name"), c("Dir name", 150, -1, "stgpooldir_name"),
         c("Dir ID", 50, -1, "dirid", false), c("File name", 150, -1, "file_name"), c("Type", 80, -1, "type"),
         c("State", 80, -1, "state"), c("Free space", 70, -3, "free_space_mb", false),
         c("Total space", 70, -3, "total_space_mb", false), c("Last written", 120, -8, "lastwr_date"),
         c("Cloud type", 100, -1, "cloud_type"), c("Cloud URL", 70, -1, "cloud_url"),
         c("Used space", 70, -3, "used_space_mb"), c("Objects", 50, -1, "object_count", false)},
        popup);
    hg = list->hg;
    // Several containers can be marked at once, which the move command makes use of.
    hg->setrangeselect(true);
    tb = list->tb;
    Loaded();
}

void Tcontainers_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from containers"), 713);
    list->show();
}

namespace korv {

// Leaves %s open for the container name. An empty result means refused, and only then is error
// written, so the pointer must be valid; an accepted call returns at least the bare command.
QString movecontainertemplate(const QString &dir, QString *error)
{
    QString tmpl = QStringLiteral("move container %s ");
    if (dir.isEmpty())
        return tmpl;
    const FsWord d = filespaceword(dir);
    if (d.text.isEmpty()) {
        *error = d.error;
        return {};
    }
    // The directory becomes part of a template, so it passes through templateliteral to keep its
    // own characters from being taken for a placeholder like %s.
    return tmpl + QStringLiteral(" stgpooldirectory=") + templateliteral(d.text);
}

} // namespace korv

// Offers the directories of the current row's pool, builds one template from the answer and lets
// the grid run it.
void Tcontainers_f::moveClick()
{
    if (hg->rowcount() == 0)
        return;
    QStringList dirs;
    liststgpooldirs(dirs, QStringLiteral("append"), hg->cell(2), mytcol(), mytserv());
    // Trimming turns an answer of blanks into an empty one, which leaves the choice of directory
    // to the server.
    const QString dir =
        asklist(this, QStringLiteral("Select directory to move to or blank to let ISP decide"),
                dirs.join(u';'))
            .trimmed();
    QString error;
    const QString tmpl = korv::movecontainertemplate(dir, &error);
    if (tmpl.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    // The list is read again through the callback, and the message appears only if docommand
    // returns true.
    if (hg->docommand(tmpl, 1, -1, [this] { updatecontent(); }))
        tb->display(QStringLiteral("Move was started"), 0);
}
