// Lists without a header and boxes of values that show their lines whole, in a window where a
// wider part beside them takes most of the room.
#include "core/listfit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A window of width 300 whose view has a quarter of the room beside a part that takes the rest.
struct Squeezed
{
    // Must stay declared before box, whose initialiser takes its address.
    QWidget window;
    QHBoxLayout *box = new QHBoxLayout(&window);

    // The stretch factors 1 and 3 share out the width, so of 300 pixels the view would get about
    // 75, less margins and spacing. The layout makes the window the parent of both widgets, which
    // then go with it.
    template <class V> V *add(V *view)
    {
        box->addWidget(view, 1);
        box->addWidget(new QWidget(&window), 3);
        return view;
    }
    void show()
    {
        window.resize(300, 200);
        window.show();
        // Lets the pending layout and resize events run, so that widths measured afterwards are
        // final.
        QCoreApplication::processEvents();
    }
};

// The line's text as wide as the view leaves it, beside what the view puts before it.
int room(const QAbstractItemView *v, const QModelIndex &i)
{
    // The left edge of the item's rectangle already contains the tree's indentation, so deeper
    // items have less room.
    return v->viewport()->width() - v->visualRect(i).left();
}

TEST(ListFit, AllItemsOfATreeShowWholeAtEveryDepthExpandedOrNot)
{
    Squeezed s;
    auto *tree = s.add(new QTreeWidget);
    tree->setHeaderHidden(true);
    auto *group = new QTreeWidgetItem(tree, {QStringLiteral("Configuration")});
    auto *sub = new QTreeWidgetItem(group, {QStringLiteral("Server")});
    auto *deep = new QTreeWidgetItem(sub, {QStringLiteral("Individual settings for each server")});
    // Called while the branches are still collapsed. The deepest line is the longest, so the width
    // has to allow for items that are not visible yet.
    korv::fitlists(&s.window);
    s.show();
    tree->expandAll();
    QCoreApplication::processEvents();
    const QModelIndex i = tree->indexFromItem(deep);
    EXPECT_GE(room(tree, i), tree->sizeHintForIndex(i).width());
}

TEST(ListFit, LinesAddedLaterAreFittedToo)
{
    Squeezed s;
    auto *list = s.add(new QListWidget);
    list->addItem(QStringLiteral("Web access"));
    korv::fitlists(&s.window);
    s.show();
    list->addItem(QStringLiteral("Daily report receivers (consolidated report)"));
    // Two rounds, since handling the new line can itself post further layout events.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QModelIndex i = list->model()->index(1, 0);
    EXPECT_GE(room(list, i), list->sizeHintForIndex(i).width());

    auto *values = new QPlainTextEdit;
    values->setReadOnly(true);
    // Read-only and without wrapping is what makes a text box count as a list of values; the box
    // is still empty when fitlists sees it.
    values->setLineWrapMode(QPlainTextEdit::NoWrap);
    Squeezed t;
    t.add(values);
    korv::fitlists(&t.window);
    t.show();
    values->setPlainText(QStringLiteral("TSMDB1\n2026-06-05 14:00:00.000000\n/tsm/archfailover"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QFontMetrics fm(values->document()->defaultFont());
    // The document keeps its margin on both sides of the text, so it is taken off twice.
    EXPECT_GE(values->viewport()->width() - 2 * values->document()->documentMargin(),
              fm.horizontalAdvance(QStringLiteral("2026-06-05 14:00:00.000000")));
}

TEST(ListFit, WhatIsNotALineListKeepsItsWidth)
{
    // Makes text boxes that differ only in the two properties under test, so each case misses
    // exactly one condition for being fitted.
    const auto plain = [](bool readonly, QPlainTextEdit::LineWrapMode wrap) {
        auto *e =
            new QPlainTextEdit(QStringLiteral("a line of a text that the user writes and that is long"));
        e->setReadOnly(readonly);
        e->setLineWrapMode(wrap);
        return e;
    };
    auto *headed = new QTreeWidget;
    new QTreeWidgetItem(headed, {QStringLiteral("a line of a tree whose header sizes its column")});
    auto *icons = new QListWidget;
    icons->setViewMode(QListView::IconMode);
    icons->addItem(QStringLiteral("a line of a list of icons that flows"));
    auto *fixed = new QListWidget;
    fixed->addItem(QStringLiteral("a line of a list kept to 80 pixels by its window"));
    // A fixed width sets minimum and maximum alike, hence the expected minimum of 80 instead of
    // the default 0.
    fixed->setFixedWidth(80);
    const struct
    {
        const char *what;
        QAbstractScrollArea *view;
        int minimum;
    } cases[] = {
        {"a text the user writes", plain(false, QPlainTextEdit::NoWrap), 0},
        {"a text that wraps", plain(true, QPlainTextEdit::WidgetWidth), 0},
        {"a tree with a header", headed, 0},
        {"a list of icons", icons, 0},
        {"a list of a fixed width", fixed, 80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case: it takes over the view and deletes it at the end of the
        // pass, so a view can serve in one case only.
        Squeezed s;
        s.add(c.view);
        korv::fitlists(&s.window);
        EXPECT_EQ(c.view->minimumWidth(), c.minimum);
    }
}

TEST(ListFit, ALineCountsEightyAverageCharactersAtMost)
{
    Squeezed s;
    auto *list = s.add(new QListWidget);
    // Far over the limit. The lower bound is the 80 average characters; the upper one, the width
    // of 200 letters W, would be broken if all 400 counted.
    const QString line(400, u'W');
    list->addItem(line);
    korv::fitlists(&s.window);
    EXPECT_GE(list->minimumWidth(), 80 * list->fontMetrics().averageCharWidth());
    EXPECT_LT(list->minimumWidth(), list->fontMetrics().horizontalAdvance(line) / 2);
}

} // namespace
