/*
 * Offers a choice of nodes in an editable box and turns it into the "like" part of an SQL
 * condition. init fills the box and data reads it; until init has run, the box holds only its
 * hint, which data would take for a typed pattern.
 */
#include "reports/nodeselect.h"

#include "core/picklists.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace korv {

// Typed text is trimmed, upper-cased and gets "%" for "*", so " web*" becomes the pattern WEB%. A
// picked name is used unchanged. If quoting fails, the condition stays empty and the error is set,
// so callers have to look at the error first.
NodeCondition nodecondition(const QStringList &items, int index, const QString &typed)
{
    QString pattern;
    if (index >= 0 && index < items.size()) {
        if (items.at(index) == QStringView(kAllNodesItem))
            return {QStringLiteral(" like '%'"), {}};
        pattern = items.at(index);
    } else {
        pattern = typed.trimmed().toUpper().replace(u'*', u'%');
    }
    const Quoted q = sqlstring(u"Node(s)", pattern);
    if (!q)
        return {{}, q.error};
    return {QStringLiteral(" like ") + q.text, {}};
}

} // namespace korv

Tnodeselect_f::Tnodeselect_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("nselect"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Node(s):"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setEditable(true);
    // Typed patterns are not added to the list, which keeps the items as init set them.
    nodecombo->setInsertPolicy(QComboBox::NoInsert);
    nodecombo->setMaxVisibleItems(20);
    nodecombo->setMinimumContentsLength(24);
    nodecombo->setEditText(QStringLiteral("All nodes or write your own specification"));
    row->addWidget(nodecombo, 1);
}

void Tnodeselect_f::init(const QString &domain, int collector, bool freechoice, const QString &server)
{
    QStringList nodes;
    listnodes(nodes, QString(), domain, collector, server);
    QStringList items{QString::fromUtf16(korv::kAllNodesItem)};
    if (freechoice)
        items.append(QString::fromUtf16(korv::kOwnSpecification));
    items.append(nodes);
    nodecombo->clear();
    nodecombo->addItems(items);
    nodecombo->setCurrentIndex(0);
}

korv::NodeCondition Tnodeselect_f::data() const
{
    QStringList items;
    for (int i = 0; i < nodecombo->count(); ++i)
        items.append(nodecombo->itemText(i));
    const int index = nodecombo->currentIndex();
    // Text typed over an item is a node pattern of its own.
    const bool typed = index < 0 || nodecombo->currentText() != nodecombo->itemText(index);
    // The index -1 sends edited text down the path for typed patterns, even while the box still
    // has an item selected.
    return korv::nodecondition(items, typed ? -1 : index, nodecombo->currentText());
}
