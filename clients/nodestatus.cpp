/*
 * Lists nodes with their lock, password and decommission state and lets the user act on the
 * selected rows. The radio buttons choose a where clause, and a click on one reads the list again
 * through buildcontent. The comment column does not come from the nodes table: its marks are
 * worked out from a separate comment index, in buildcontent for new rows and in updatecomments for
 * the rows already on screen. Changing a password period goes through getcmd, which takes the
 * typed value and returns the command to send.
 */
#include "clients/nodestatus.h"

#include "clients/allnodes2.h"
#include "core/winservices.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korv {

// The clause starts with a blank because buildcontent appends it directly to " from nodes". Any
// tag other than 2 and 3 gives no clause, and so all nodes.
QString nodestatusfilter(int tag)
{
    switch (tag) {
    case 2:
        return QStringLiteral(" where locked='YES'");
    case 3:
        return QStringLiteral(" where decomm_state='YES'");
    default:
        return {};
    }
}

QString passexpcommand(const QString &days, QString &error)
{
    // Whole numbers from 0 to 9999 are taken. For 90 days the text is "set passexp 90 node=#1&",
    // with the node still a marker; for 10000 it is empty and error says why.
    const Quoted n = ispnumber(u"PW. Exp.", days, 0, 9999);
    if (!n) {
        error = n.error;
        return {};
    }
    error.clear();
    return QStringLiteral("set passexp %1 node=#1&").arg(n.text);
}

} // namespace korv

namespace {
// Positions in the column list of the constructor, counted from 0 with Server first; a column
// moved there must be moved here too.
constexpr int kNodeCol = 1;
constexpr int kCommentCol = 3;
constexpr int kPassexpCol = 6;
} // namespace

Tnodestatus_f::Tnodestatus_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodestatus_f"));
    setWindowTitle(QStringLiteral("Node status"));
    capsave = windowTitle();
    using korv::ListAction;
    using C = korv::ListColumn;
    const QString n;
    // The first "locked" only keeps the place of the comment column.
    // clang-format off
    list = new korv::ListBlock(this,
        {C(QStringLiteral("Server"), 80),
         C(QStringLiteral("Nodename"), 120, -1001, QStringLiteral("node_name")),
         C(QStringLiteral("Domain"), 100, -1001, QStringLiteral("domain_name")),
         C(QStringLiteral("Comment"), 60, -15, QStringLiteral("locked")),
         C(QStringLiteral("Last access (days since)"), 140, -25, QStringLiteral("lastacc_time")),
         C(QStringLiteral("Password set (days since)"), 140, -25, QStringLiteral("pwset_time")),
         C(QStringLiteral("PW. Exp."), 60, -201, QStringLiteral("passexp"), 0, false),
         C(QStringLiteral("Locked"), 50, -1, QStringLiteral("locked")),
         C(QStringLiteral("Decom."), 50, -1, QStringLiteral("decomm_state")),
         C(QStringLiteral("Decom. date (Days since)"), 140, -25, QStringLiteral("decomm_date"))},
        {ListAction(QStringLiteral("Decommission node"), QStringLiteral("decommission"), 0, 0, n,
                    [this] { korv::decommissionrows(*this, *list); }),
         ListAction(QStringLiteral("Lock node"), QStringLiteral("locknode"), 0, 1, n, [this] {
             korv::noderowcommand(*this, *list, QStringLiteral("lock node \"%s\""), QStringLiteral("Node has been locked"), true);
         }),
         ListAction(QStringLiteral("Reset password expiration period"), QStringLiteral("resetpassexp"), 0, 1, n, [this] {
             korv::resetpassexprows(*this, *list, QStringLiteral("Password expiration period has been reset..."));
         }),
         ListAction(QStringLiteral("Unlock node"), QStringLiteral("unlocknode"), 0, 1, n, [this] {
             korv::noderowcommand(*this, *list, QStringLiteral("unlock node \"%s\""), QStringLiteral("Node has been unlocked"), true);
         }),
         ListAction(QStringLiteral("Show node data summary"), QStringLiteral("nodesummary"), 0, 0, n, [this] {
             const QString node = list->hg->cell(kNodeCol);
             if (!node.isEmpty())
                 services().startwindow(32, mytserv(), node, mytcol());
         })});
    // clang-format on
    list->hg->setrangeselect(true);

    auto *radios = new QWidget(this);
    auto *row = new QHBoxLayout(radios);
    row->setContentsMargins(4, 0, 4, 0);
    auto radio = [this, radios, row](const char *caption, const char *name, int tag) {
        auto *b = new QRadioButton(QLatin1String(caption), radios);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        // setChecked does not emit clicked, so choosing "All" further down starts no read while
        // the window is still being built.
        connect(b, &QRadioButton::clicked, this, [this, tag] { radioClick(tag); });
        return b;
    };
    allrad = radio("All", "allrad", 1);
    lockedrad = radio("Locked", "lockedrad", 2);
    decomrad = radio("Decommissioned", "decomrad", 3);
    row->addStretch(1);
    allrad->setChecked(true);
    list->layout->insertWidget(1, radios);
    Loaded();
}

void Tnodestatus_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The filter is taken from the buttons and not from the tag given to radioClick, so a refresh
    // started elsewhere keeps the user's choice.
    const int tag = lockedrad->isChecked() ? 2 : decomrad->isChecked() ? 3 : 1;
    nodeselect = korv::nodestatusfilter(tag);
    list->select(scope, QStringLiteral(" from nodes") + nodeselect);
    plat::StringGrid index;
    // The marks come from the comment index: one that could not be read is told in the status
    // line and marks nothing, rather than every node as "New".
    const bool indexread =
        list->report(scope, mydomulticmd(u'Q', QStringLiteral("L"), {}, {}, {}, index, 0)).complete();
    // A null freshrows leaves nothing to mark. The marks go in before show() below.
    if (plat::StringGrid *rows = list->hg->freshrows(); rows && indexread)
        korv::markcomments(*rows, index);
    list->show();
}

// Brings the comment marks up to date after an edit without reading the nodes again, so the rows
// stay as they are and only the cells of the comment column are rewritten.
void Tnodestatus_f::updatecomments()
{
    plat::StringGrid index;
    // A failed read is no list without comments: the marks stay as they were.
    if (const korv::RequestResult read = mydomulticmd(u'Q', QStringLiteral("L"), {}, {}, {}, index, 0);
        !read.complete()) {
        tellreadfailure(read);
        return;
    }
    Theadgrid_f *hg = list->hg;
    // markcomments works on a StringGrid, so the rows on screen are copied into one: server and
    // node at their usual columns 0 and 1, and room up to column 3, where the marks are then
    // picked up.
    plat::StringGrid shown;
    shown.setColCount(kCommentCol + 1);
    shown.setRowCount(hg->rowcount());
    for (int r = 0; r < hg->rowcount(); ++r) {
        shown.setCell(0, r, hg->cellat(0, r));
        shown.setCell(1, r, hg->cellat(kNodeCol, r));
    }
    korv::markcomments(shown, index);
    for (int r = 0; r < hg->rowcount(); ++r)
        hg->setcellat(kCommentCol, r, shown.cell(kCommentCol, r));
    hg->localgrid->viewport()->update();
}

void Tnodestatus_f::radioClick(int)
{
    updatecontent();
}

void Tnodestatus_f::commentClick()
{
    // With no rows there is no current node to ask for. The marks are read again only when
    // do_comment returns true.
    const QString node = list->hg->rowcount() > 0 ? list->hg->cell(kNodeCol) : QString();
    if (!node.isEmpty() && do_comment(node))
        updatecomments();
}

void Tnodestatus_f::hgactionclick(int col, int)
{
    if (col == kCommentCol)
        commentClick();
}

QString Tnodestatus_f::getcmd(int col, int)
{
    // Only the "PW. Exp." cell gives a command. An empty text is returned for any other column and
    // also for a refused number, but then the user has been told the reason.
    if (col != kPassexpCol)
        return {};
    QString error;
    const QString cmd = korv::passexpcommand(pickedvalue().trimmed(), error);
    if (cmd.isEmpty())
        plat::showMessage(QStringLiteral("Error"), error);
    return cmd;
}
