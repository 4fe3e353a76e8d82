/*
 * Lets the user edit, delete and reorder named commands that the application context holds as two
 * parallel lists, names and texts. Handlers that change commands take them from current(), alter
 * them and pass them to keep(), which puts them into the context and writes the files; fill() then
 * rebuilds the list from the context. Moving and sorting touch only the list widget. Each row
 * carries in Qt::UserRole the index its command has in the context, which ties a rearranged row to
 * its name and text until the sequence is saved.
 */
#include "shell/perscmd.h"

#include "core/startup.h"
#include "platform/uiport.h"
#include "shell/conslogic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The personal commands as the console holds them, every entry of both files listed (one
// without its other half with an empty name or text).
korv::PersCmds current()
{
    korv::AppContext *ctx = korv::AppContext::current();
    // Without a console the set is empty, so the form opens with an empty list.
    korv::PersCmds p = ctx ? korv::PersCmds{ctx->perscmd1, ctx->perscmd2} : korv::PersCmds{};
    p.even();
    return p;
}

} // namespace

Tperscmd_f::Tperscmd_f(QWidget *owner, int winnum)
    : Tjform(owner, false, winnum)
{
    setObjectName(QStringLiteral("perscmd_f"));
    capsave = QStringLiteral("Maintenance of personal commands");
    setWindowTitle(capsave);
    // Generic, so that each widget comes back with its own pointer type and fits its field
    // directly. Setting the parent gives the form ownership.
    auto named = [this](auto *w, const char *name) {
        w->setParent(this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    titlelist = named(new QListWidget, "titlelist");
    nameed = named(new QLineEdit, "nameed");
    datamemo = named(new QPlainTextEdit, "datamemo");
    sortbut = named(new QPushButton(QStringLiteral("Sort alphabetically")), "sortbut");
    upbut = named(new QPushButton(QStringLiteral("Move up")), "upbut");
    downbut = named(new QPushButton(QStringLiteral("Move down")), "downbut");
    saveseqbut = named(new QPushButton(QStringLiteral("Save sequence")), "saveseqbut");
    newbut = named(new QPushButton(QStringLiteral("New command")), "newbut");
    delbut = named(new QPushButton(QStringLiteral("Delete command")), "delbut");
    savebut = named(new QPushButton(QStringLiteral("Save this command")), "savebut");
    // The list starts in stored order, so there is no sequence to save before a move or a sort.
    saveseqbut->setEnabled(false);

    auto *left = new QVBoxLayout;
    left->addWidget(titlelist, 1);
    for (QPushButton *b : {sortbut, upbut, downbut, saveseqbut})
        left->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Command name:"), this));
    right->addWidget(nameed);
    right->addWidget(new QLabel(QStringLiteral("Actual command to perform :"), this));
    right->addWidget(datamemo, 1);
    right->addWidget(new QLabel(
        QStringLiteral("When entering the command, do not use carriage returns, just keep typing."), this));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newbut, delbut, savebut})
        buttons->addWidget(b);
    right->addLayout(buttons);
    auto *l = new QHBoxLayout(this);
    l->addLayout(left, 1);
    l->addLayout(right, 2);

    // itemClicked is not sent by setCurrentRow, so code that changes the current row calls
    // titlelistClick itself when the fields have to follow.
    connect(titlelist, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { titlelistClick(titlelist->row(item)); });
    connect(newbut, &QPushButton::clicked, this, &Tperscmd_f::newbutClick);
    connect(savebut, &QPushButton::clicked, this, &Tperscmd_f::savebutClick);
    connect(delbut, &QPushButton::clicked, this, &Tperscmd_f::delbutClick);
    connect(upbut, &QPushButton::clicked, this, [this] { moveClick(-1); });
    connect(downbut, &QPushButton::clicked, this, [this] { moveClick(1); });
    connect(sortbut, &QPushButton::clicked, this, &Tperscmd_f::sortbutClick);
    connect(saveseqbut, &QPushButton::clicked, this, &Tperscmd_f::saveseqbutClick);
    resize(700, 450);
}

void Tperscmd_f::localformshow()
{
    fill(0);
}

void Tperscmd_f::fill(int select)
{
    const korv::PersCmds p = current();
    titlelist->clear();
    for (int i = 0; i < p.names.size(); ++i) {
        auto *item = new QListWidgetItem(p.names[i], titlelist);
        item->setData(Qt::UserRole, i);
    }
    nameed->clear();
    datamemo->clear();
    saveseqbut->setEnabled(false);
    if (titlelist->count() > 0) {
        // After a deletion select can lie one past the end: with row 2 of three rows deleted,
        // select is 2 and count is 2, so the clamp gives 1. The count test comes first because
        // clamp needs an upper bound not below 0.
        select = std::clamp(select, 0, titlelist->count() - 1);
        titlelist->setCurrentRow(select);
        titlelistClick(select);
    }
}

void Tperscmd_f::titlelistClick(int row)
{
    if (row < 0 || row >= titlelist->count())
        return;
    const korv::PersCmds p = current();
    const int index = titlelist->item(row)->data(Qt::UserRole).toInt();
    // The row's index dates from the last fill, so it is checked against the commands as they are
    // now.
    if (index < 0 || index >= p.names.size())
        return;
    nameed->setText(p.names[index]);
    datamemo->setPlainText(p.texts.value(index));
}

void Tperscmd_f::newbutClick()
{
    // Nothing is stored here; a command comes into being when savebutClick passes on the two
    // fields.
    nameed->clear();
    datamemo->clear();
    nameed->setFocus();
}

namespace {

// Takes p as the personal commands and writes both files; false when nothing was taken: the
// files could not be read at start-up (the user is told) or there is no running console.
bool keep(const korv::PersCmds &p)
{
    korv::AppContext *ctx = korv::AppContext::current();
    // Tested before the assignments, so a refused store leaves the context's commands as they
    // were.
    if (!ctx || !ctx->perscmdread.maystore())
        return false;
    ctx->perscmd1 = p.names;
    ctx->perscmd2 = p.texts;
    QString error;
    // A failed write is reported but still counts as kept: the context already holds the new
    // commands, and the callers refresh the list from it.
    if (!p.store(ctx->datafolder, &error))
        plat::showMessage(QStringLiteral("Error"), error);
    return true;
}

} // namespace

void Tperscmd_f::savebutClick()
{
    korv::PersCmds p = current();
    const int index = p.save(nameed->text(), datamemo->toPlainText());
    // When nothing was taken, fill() is not reached and the fields stay as typed.
    if (index < 0 || !keep(p))
        return;
    fill(index);
}

void Tperscmd_f::delbutClick()
{
    QListWidgetItem *item = titlelist->currentItem();
    if (!item)
        return;
    korv::PersCmds p = current();
    p.remove(item->data(Qt::UserRole).toInt());
    // currentRow() is read before fill() clears the list, so the selection lands on the command
    // that moved into the deleted one's place, or on the new last row.
    if (keep(p))
        fill(titlelist->currentRow());
}

void Tperscmd_f::moveClick(int step)
{
    const int row = titlelist->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= titlelist->count())
        return;
    // takeItem hands over the item with its stored index, and insertItem gives it back to the
    // list. The target counts after the removal: with A, B, C, moving row 0 by 1 inserts at 1 and
    // gives B, A, C.
    QListWidgetItem *item = titlelist->takeItem(row);
    titlelist->insertItem(to, item);
    titlelist->setCurrentRow(to);
    saveseqbut->setEnabled(true);
}

void Tperscmd_f::sortbutClick()
{
    QList<QListWidgetItem *> items;
    while (titlelist->count() > 0)
        items.append(titlelist->takeItem(0));
    // Stable, so names that differ only in case keep their present order.
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem *a, QListWidgetItem *b) {
        return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem *i : items)
        titlelist->addItem(i);
    if (titlelist->count() > 0) {
        titlelist->setCurrentRow(0);
        titlelistClick(0);
    }
    saveseqbut->setEnabled(true);
}

void Tperscmd_f::saveseqbutClick()
{
    const korv::PersCmds old = current();
    korv::PersCmds p;
    // Reads the old commands in row order: rows carrying the indexes 2, 0, 1 over stored A, B, C
    // give C, A, B. Name and text are appended together, so both lists stay parallel.
    for (int r = 0; r < titlelist->count(); ++r) {
        const int index = titlelist->item(r)->data(Qt::UserRole).toInt();
        if (index >= 0 && index < old.names.size()) {
            p.names.append(old.names[index]);
            p.texts.append(old.texts.value(index));
        }
    }
    // The refill also renumbers the rows, whose indexes still refer to the old order.
    if (keep(p))
        fill(0);
}
