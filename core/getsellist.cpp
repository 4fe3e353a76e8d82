/*
 * Lets the user tick names from a list and returns them as one comma-separated text. selectitems()
 * fetches the names for a kind, fills the dialog before it is shown, runs it through the platform
 * port and reads the ticks only after OK. The dialog itself knows nothing of kinds or servers; it
 * just gets strings.
 */
#include "core/getsellist.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/picklists.h"
#include "platform/uiport.h"

#include <QListWidget>
#include <QVBoxLayout>

Tgetsellist_f::Tgetsellist_f(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("getsellist_f"));
    setWindowTitle(QStringLiteral("Select one or more items"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("OK"), QStringLiteral("Cancel"));
    okbut = row.ok;
    cancelbut = row.cancel;
    connect(okbut, &QPushButton::clicked, this, &QDialog::accept);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(list, 1);
    lay->addWidget(row.box);
}

void Tgetsellist_f::setitems(const QStringList &items)
{
    list->clear();
    for (const QString &text : items) {
        // Passing the list to the constructor appends the item and makes the list its owner, so
        // clear() deletes it.
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state.
        item->setCheckState(Qt::Unchecked);
    }
}

QString Tgetsellist_f::tickeditems() const
{
    QStringList ticked;
    // Walks the rows, not the order of ticking: ticking C and then A gives "A,C". With no ticks
    // the result is empty.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked.append(list->item(i)->text());
    }
    return ticked.join(u',');
}

namespace korv {

// An unknown kind is no error: the list stays empty and the picker still opens, with nothing to
// tick.
QStringList selectitemlist(int kind, const QString &head, const QString &server, int collector)
{
    QStringList items;
    switch (kind) {
    case 1:
        listadmins(items, head, collector, server);
        break;
    case 2:
        listdomains(items, head, collector, server);
        break;
    case 3:
        listadminschedules(items, head, collector, server);
        break;
    case 4:
        listscripts(items, head, collector, server);
        break;
    case 5:
        listoptionsets(items, head, collector, server);
        break;
    case 6:
        listservers(items, head, collector, server);
        break;
    case 7:
        listservergroups(items, head, collector, server);
        break;
    case 8:
        listclientschedules(items, head, collector, server);
        break;
    default:
        break;
    }
    return items;
}

bool selectitems(QWidget *owner, int kind, const QString &head, QString &result, const QString &server, int collector)
{
    Tgetsellist_f dlg(owner);
    dlg.setitems(selectitemlist(kind, head, server, collector));
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (a != plat::Answer::Ok)
        return false;
    // OK without a tick empties result and still returns true, so only the return value tells it
    // from Cancel.
    result = dlg.tickeditems();
    return true;
}

} // namespace korv
