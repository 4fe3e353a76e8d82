#pragma once
// The look of list boxes that show rows like the grids (server group members, collocation group
// nodes): odd items on white, even ones on the alternate-row grey, the selected items on the
// selection yellow, the text black. And the owner-drawn lists that give their selected item a
// colour of their own.

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QListWidget;

namespace korv {
void stylegrouplist(QListWidget *list);

// Cells that keep their own colours: no selection colour, and neither the current cell of a
// focused view nor the one under the pointer tinted (a click still reaches the view).
void plaincells(QAbstractItemView *view);
// Plain cells as a form's own grid draws them: on the platform's button face, each in its own
// text colour.
void stylefacegrid(QAbstractItemView *view);

// An owner-drawn list item: the selected item filled with selected, the others with other (the
// platform's button face when other is not valid); the text in the item's foreground colour
// (black without one), indent pixels from the left.
class ListItemDelegate : public QStyledItemDelegate
{
public:
    ListItemDelegate(QObject *parent, QColor selected, QColor other = Qt::white, int indent = 5);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QColor m_selected;
    QColor m_other;
    int m_indent;
};

} // namespace korv
