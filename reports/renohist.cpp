/*
 * Asks a collector to move a node's history to another node name. The constructor builds the two
 * name fields, the notes, the button and the status line; a click runs updatebutClick(), which
 * lets renoproblem() check the names, sends the request with mydocmd() and shows the first cell of
 * the reply in the status line. Names that fail the check are not sent.
 */
#include "reports/renohist.h"

#include "core/typedrequests.h"
#include "core/upperedit.h"
#include "platform/stringgrid.h"
#include "reports/repui.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korv {

// Both names are compared without outer blanks and without regard to case, so " node1" and "NODE1"
// count as the same name. The empty check comes first; two empty names would otherwise be reported
// as equal.
QString renoproblem(const QString &oldname, const QString &newname)
{
    if (oldname.trimmed().isEmpty() || newname.trimmed().isEmpty())
        return QStringLiteral("Enter the old and the new node name");
    if (oldname.trimmed().compare(newname.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The new node name must differ from the old one");
    return QString();
}

} // namespace korv

using namespace korv;

Trenohist_f::Trenohist_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("renohist_f"));
    setWindowTitle(QStringLiteral("Rename node history"));
    capsave = windowTitle();
    auto upper = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(64);
        korv::keepupper(e);
        return e;
    };
    oldname = upper("oldname");
    newname = upper("newname");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Old node name :"), oldname);
    form->addRow(QStringLiteral("New node name :"), newname);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(
        new QLabel(QStringLiteral("Careful ! Existing entries for the new name will be overwritten."), this));
    // The explanation reads as a note: centred, wrapped, not to be edited.
    auto *explain = new QLabel(
        QStringLiteral("All the history for a node is kept registered in Korvane under the node's name. If a "
                       "node is renamed, it will loose its history and start from scratch. This function "
                       "allows you to rename the history registration, thus keeping the history with the "
                       "node."),
        this);
    explain->setObjectName(QStringLiteral("explanation"));
    explain->setWordWrap(true);
    explain->setAlignment(Qt::AlignCenter);
    explain->setFrameShape(QFrame::StyledPanel);
    explain->setMargin(4);
    main->addWidget(explain);
    auto *update = repbutton(this, "updatebut", "Update node history");
    main->addWidget(update);
    statuslabel = new QLabel(this);
    statuslabel->setObjectName(QStringLiteral("statuslabel"));
    main->addWidget(statuslabel);
    connect(update, &QPushButton::clicked, this, &Trenohist_f::updatebutClick);
}

bool Trenohist_f::updatebutClick()
{
    const QString problem = renoproblem(oldname->text(), newname->text());
    // The empty string means no objection; any other text stops the click before a request is
    // made.
    if (!problem.isEmpty()) {
        statuslabel->setText(problem);
        return false;
    }
    plat::StringGrid reply;
    // The fields are trimmed here just as renoproblem() trims them, so the names sent are the
    // names that were checked.
    const RequestResult r = mydocmd(u'Y', QStringLiteral("F"), oldname->text().trimmed(),
                                    newname->text().trimmed(), {}, Receiver::of(reply));
    // The reply text is shown whatever the return code is; the result of the click comes from
    // reportstored(), which gets r.rc.
    statuslabel->setText(reply.cell(0, 0));
    // A refused rename is told: an empty status line would pass for one that went through.
    return reportstored(
        r.rc, QStringLiteral("The history of %1 was not renamed").arg(oldname->text().trimmed()), mytcol());
}
