/*
 * Lets the user tick nodes of one server and hands them back as one string. selectnodes creates
 * the dialog, has fill read the names, and shows it only when that read worked. The caller's
 * result is written at the very end, on OK with something ticked.
 */
#include "clients/nodeselector.h"

#include "core/handlerc.h"
#include "core/jform.h"
#include "core/picklisttable.h"
#include "core/request.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QListWidget>

Tnodeselector_f::Tnodeselector_f(QWidget *owner)
    : Tgetsellist_f(owner)
{
    setObjectName(QStringLiteral("nodeselector_f"));
    setWindowTitle(QStringLiteral("Select one or more nodes"));
    list->setObjectName(QStringLiteral("nodelist"));
}

bool Tnodeselector_f::fill(const QString &server, int collector, const QString &domain)
{
    // Emptied first, so that a refused domain or a failed read leaves no names of an earlier fill.
    setitems({});
    const korv::Quoted sql = korv::nodesselect(domain);
    if (!sql) {
        plat::showMessage(QStringLiteral("Error"), sql.error);
        return false;
    }
    plat::StringGrid reply;
    int rc = 0;
    testcmd(u'S', sql.text, {}, {}, {}, server, korv::Receiver::of(reply), collector, rc, nullptr, 0);
    // A list that could not be read offers no nodes to choose from: the user is told why,
    // unless the request routine has said so already.
    if (rc != 0 && rc != 11) {
        if (!korv::lastrequestcancelled() && korv::rcmessage(rc, 0).isEmpty())
            plat::showMessage(QStringLiteral("Error"),
                              QStringLiteral("The nodes could not be read from %1: %2")
                                  .arg(server, korv::failurereason(rc, korv::collectorname(collector))));
        return false;
    }
    QStringList nodes;
    // Code 11 passes the check above but reads no rows: the list is then empty and fill still
    // succeeds.
    for (int r = 0; rc == 0 && r < std::min(reply.tag(), reply.rowCount()); ++r)
        nodes.append(reply.cell(0, r).trimmed());
    setitems(nodes);
    return true;
}

namespace korv {

bool selectnodes(QWidget *owner, const QString &server, int collector, const QString &domain, QString &result)
{
    Tnodeselector_f dlg(owner);
    if (!dlg.fill(server, collector, domain))
        return false;
    // The dialog runs inside the callback, so its answer comes back through plat::ui(); the ticks
    // are read afterwards, while dlg still exists.
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    const QString ticked = dlg.tickeditems();
    if (a != plat::Answer::Ok || ticked.isEmpty())
        return false;
    result = ticked;
    return true;
}

} // namespace korv
