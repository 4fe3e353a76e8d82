/*
 * Shows mounts and errors per volume, adds the mounts per error, and can delete the statistics of
 * selected volumes. One class serves two windows: m_global chooses the request, the title and
 * whether deletion is offered, and Tvolstatglob_f merely sets it. buildcontent reads the reply
 * into a local grid and volstatrows turns it into the rows shown.
 */
#include "storage/volstat.h"

#include "core/request.h"
#include "core/topbar.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"

#include <algorithm>

namespace korv {

// 100 mounts and 3 errors give "33.3". An error count that is zero, negative or not a number gives
// an empty text, which also avoids dividing by zero; mounts that are not a number count as 0.
QString mountsperror(const QString &mounts, const QString &errors)
{
    bool ok = false;
    const qint64 e = errors.trimmed().toLongLong(&ok);
    if (!ok || e <= 0)
        return {};
    return QString::asprintf("%.1f", double(mounts.trimmed().toLongLong()) / double(e));
}

void volstatrows(const plat::StringGrid &reply, plat::StringGrid &out)
{
    const int n = std::min(reply.tag(), reply.rowCount());
    // Keeps one blank row when the reply is empty; the tag set at the end is then 0 and tells that
    // it holds no data.
    out.setRowCount(std::max(n, 1));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 4; ++c)
            out.setCell(c, r, reply.cell(c, r));
        // Columns 2 and 3 are the write and read errors, both set against the mounts in column 1.
        out.setCell(4, r, mountsperror(reply.cell(1, r), reply.cell(2, r)));
        out.setCell(5, r, mountsperror(reply.cell(1, r), reply.cell(3, r)));
    }
    out.setTag(n);
}

} // namespace korv

Tvolstat_f::Tvolstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tvolstat_f(owner, crosscap, winnum, false)
{}

Tvolstat_f::Tvolstat_f(QWidget *owner, bool crosscap, int winnum, bool global)
    : Tjtform(owner, crosscap, winnum)
    , m_global(global)
{
    setObjectName(global ? QStringLiteral("volstatglob_f") : QStringLiteral("volstat_f"));
    setWindowTitle(global ? QStringLiteral("Volume statistics (Global)")
                          : QStringLiteral("Volume statistics"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const auto c = [](const char *caption, int width, int code, bool text) {
        return ListColumn(QLatin1String(caption), width, code, {}, 0, text);
    };
    std::vector<ListAction> popup;
    if (!global)
        popup.push_back(
            ListAction(QStringLiteral("Delete volume info, volume has been replaced or destroyed"),
                       QStringLiteral("delvolinfo"), 0, 1, {}, [this] { deleteselected(); }));
    // A row of the global window names no server to query its volume on: no info icon there.
    list = new korv::ListBlock(this,
                               {c("Volume", 100, global ? -1 : -1001, true), c("Mounts", 50, -1, false),
                                c("Write errors", 70, -1, false), c("Read errors", 70, -1, false),
                                c("Mounts per write error", 120, -1, false),
                                c("Mounts per read error", 120, -1, false)},
                               popup);
    hg = list->hg;
    hg->setrangeselect(true);
    tb = list->tb;
    // The global window covers every server: it has no server of its own to choose.
    if (global && tb)
        tb->disableserverbut();
    Loaded();
}

void Tvolstat_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid reply;
    list->report(scope, mydocmd(u'Q', m_global ? QStringLiteral("M") : QStringLiteral("A"), {}, {}, {},
                                korv::Receiver::of(reply)));
    plat::StringGrid &g = list->newrows();
    korv::volstatrows(reply, g);
    list->show();
}

void Tvolstat_f::deleteselected()
{
    // Names are gathered before the first request, with the selection clamped to existing rows.
    QStringList volumes;
    for (int r = std::max(hg->sel1, 0); r <= std::min(hg->sel2, hg->rowcount() - 1); ++r)
        volumes << hg->cellat(0, r);
    for (const QString &vol : volumes) {
        plat::StringGrid reply;
        // The first failure is told and ends the loop, so the volumes after it keep their
        // statistics.
        if (!korv::reportstored(
                mydocmd(u'Y', QStringLiteral("D"), vol, {}, {}, korv::Receiver::of(reply)).rc,
                QStringLiteral("The statistics of ") + vol + QStringLiteral(" were not deleted"), mytcol()))
            break;
    }
    // Also runs after a failure, so that the volumes already deleted leave the list.
    updatecontent();
}

Tvolstatglob_f::Tvolstatglob_f(QWidget *owner, bool crosscap, int winnum)
    : Tvolstat_f(owner, crosscap, winnum, true)
{}
