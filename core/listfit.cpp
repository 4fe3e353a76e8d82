/*
 * Sets the minimum width of lists, trees and read-only text views from their widest line. fitlists
 * picks the views of a window, remembers each one's own minimum in a property, hooks up refitting
 * on content changes and fits them at once. Each fit goes through fitview and listfitwidth, which
 * cap both the width of a line and the number of lines measured. columnsets is separate and
 * searches a view's ancestors.
 */
#include "core/listfit.h"

#include "core/combofit.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTreeView>

#include <algorithm>

namespace korv {

namespace {

// The minimum width a view had before it was first fitted.
constexpr char kListOwnMinimum[] = "korvlistownminimum";

// The widest item of column 0 below parent, each at most most pixels wide, indent pixels
// further in at each level, and of the levels below it; budget counts down the items measured.
int widestitem(const QAbstractItemView *view, const QModelIndex &parent, int indent, int depth, int most,
               int &budget)
{
    const QAbstractItemModel *model = view->model();
    int widest = 0;
    // The budget is shared with the recursion, which can use it up; the step then takes it to -1,
    // so the test must be for more than 0.
    for (int r = 0; r < model->rowCount(parent) && budget > 0; ++r, --budget) {
        const QModelIndex item = model->index(r, 0, parent);
        // The cap applies to the item alone: at depth 2 with indent 20 and a cap of 300, a
        // 500-pixel item counts as 340.
        widest = std::max(widest, depth * indent + std::min(view->sizeHintForIndex(item).width(), most));
        // Children count whether or not they are expanded. An indent of 0, as passed for lists,
        // keeps the scan on the top level.
        if (indent > 0 && model->hasChildren(item))
            widest = std::max(widest, widestitem(view, item, indent, depth + 1, most, budget));
    }
    return widest;
}

// The widest line the view holds, each at most most pixels wide, with what the view puts
// around it inside its frame.
int widestline(const QAbstractScrollArea *view, int most)
{
    int budget = kListFitLines;
    if (const auto *tree = qobject_cast<const QTreeView *>(view)) {
        if (!tree->model())
            return 0;
        const int indent = tree->indentation();
        // Root decoration takes up one indent before the top-level items, so they start at depth
        // 1.
        return widestitem(tree, tree->rootIndex(), indent, tree->rootIsDecorated() ? 1 : 0, most, budget);
    }
    if (const auto *list = qobject_cast<const QListView *>(view)) {
        if (!list->model())
            return 0;
        return widestitem(list, list->rootIndex(), 0, 0, most, budget) + 2 * list->spacing();
    }
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(view)) {
        const QFontMetrics fm(edit->document()->defaultFont());
        int widest = 0;
        for (QTextBlock b = edit->document()->begin(); b.isValid() && budget > 0; b = b.next(), --budget)
            widest = std::max(widest, std::min(fm.horizontalAdvance(b.text()), most));
        return widest + 2 * int(edit->document()->documentMargin()) + edit->cursorWidth();
    }
    return 0;
}

void fitview(QAbstractScrollArea *view)
{
    // Starting from the remembered minimum lets a view shrink again: with own 100, fits of 240 and
    // then 150 give 240 and then 150. The current minimum would hold it at 240.
    const int own = view->property(kListOwnMinimum).toInt();
    view->setMinimumWidth(std::min(std::max(own, listfitwidth(view)), view->maximumWidth()));
}

} // namespace

// Views that wrap are left out because their lines depend on the width being worked out.
bool fitslines(const QAbstractScrollArea *view)
{
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->isHeaderHidden() && !tree->wordWrap();
    if (const auto *list = qobject_cast<const QListView *>(view))
        return list->viewMode() == QListView::ListMode && list->flow() == QListView::TopToBottom &&
               !list->isWrapping() && !list->wordWrap();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(view))
        return edit->isReadOnly() && edit->lineWrapMode() == QPlainTextEdit::NoWrap;
    return false;
}

int listfitwidth(const QAbstractScrollArea *view)
{
    if (!fitslines(view))
        return 0;
    const int widest = widestline(view, kListFitChars * view->fontMetrics().averageCharWidth());
    // Room for the scroll bar is reserved even while it is hidden, so its appearance does not
    // cover the lines.
    const int bar = view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return widest + 2 * view->frameWidth() + bar;
}

void fitlists(QWidget *window)
{
    for (QAbstractScrollArea *view : window->findChildren<QAbstractScrollArea *>()) {
        // findChildren also descends into child dialogs, whose views belong to another window.
        if (view->window() != window || !fitslines(view))
            continue;
        // The property doubles as the mark that a view is connected, so calling again only refits.
        // It must be set before fitview changes the minimum.
        if (!view->property(kListOwnMinimum).isValid()) {
            view->setProperty(kListOwnMinimum, view->minimumWidth());
            const auto fit = [view] { fitview(view); };
            if (auto *edit = qobject_cast<QPlainTextEdit *>(view))
                QObject::connect(edit, &QPlainTextEdit::textChanged, view, queuedfit(view, fit));
            else if (const QAbstractItemModel *model = static_cast<QAbstractItemView *>(view)->model())
                refitonchange(view, model, fit);
        }
        fitview(view);
    }
}

ColumnSets *columnsets(const QAbstractScrollArea *view)
{
    for (QWidget *w = view->parentWidget(); w; w = w->parentWidget()) {
        if (auto *sets = dynamic_cast<ColumnSets *>(w))
            return sets;
        // Tested after the cast, so the window itself can supply the sets, but nothing beyond it
        // can.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace korv
