/*
 * Lists the audited occupancy per node below the date of the last licence audit. buildcontent
 * reads the date, then the rows, and shows both; auditClick starts a new audit on the server.
 */
#include "clients/auditocc.h"

#include "display/listwin.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"

#include <QLabel>
#include <QVBoxLayout>

Tauditocc_f::Tauditocc_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("auditocc_f"));
    setWindowTitle(QStringLiteral("Audit occupancy"));
    capsave = windowTitle();
    // The occupancy columns share one format and differ only in caption and select column.
    auto mbcol = [](const char *caption, const char *select) {
        return korv::ListColumn(QString::fromLatin1(caption), 90, -3, QString::fromLatin1(select), 0, false);
    };
    // The prefixes n and a are the table aliases of the from clause in buildcontent; node_name
    // exists in both tables and would be ambiguous without one.
    list = new korv::ListBlock(this,
                               {{QStringLiteral("Domain"), 100, -1, QStringLiteral("n.domain_name")},
                                {QStringLiteral("Node"), 120, -1001, QStringLiteral("a.node_name")},
                                mbcol("Backup (Prim)", "backup_mb"),
                                mbcol("Backup (Copy)", "backup_copy_mb"),
                                mbcol("Archive (Prim)", "archive_mb"),
                                mbcol("Archive (Copy)", "archive_copy_mb"),
                                mbcol("Spacem. (Prim)", "spacemg_mb"),
                                mbcol("Spacem. (Copy)", "spacemg_copy_mb"),
                                mbcol("Total", "total_mb")},
                               {korv::ListAction(QStringLiteral("Audit licenses"), QStringLiteral("audlic"),
                                                 0, -1, {}, [this] { auditClick(); })});
    hg = list->hg;
    datelabel = new QLabel(this);
    datelabel->setObjectName(QStringLiteral("datelabel"));
    list->layout->insertWidget(1, datelabel);
    Loaded();
}

void Tauditocc_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid date;
    list->report(scope, mydocmd(u'S', QStringLiteral("select audit_date from licenses"), {}, {}, {},
                                korv::Receiver::of(date)));
    // If no date came back, the label keeps its caption with nothing after the colon.
    const QString when = date.tag() > 0 ? formatcell(-8, date.cell(0, 0), korv::consolelocale()) : QString();
    datelabel->setText(QStringLiteral("Last audit date : ") + when);
    // The join drops occupancy rows whose node is not in the nodes table.
    list->select(scope, QStringLiteral(" from auditocc a,nodes n where a.node_name=n.node_name"));
    list->show();
}

void Tauditocc_f::auditClick()
{
    // The message appears only if the command succeeded. The list is not rebuilt here, as the
    // command merely starts the audit.
    if (myperformcmd(QStringLiteral("aud lic"), {}))
        list->message(QStringLiteral("Audit licenses process has been started"));
}
