/*
 * Shows one of the collector's audit lists, chosen in a selector above the grid. localformshow
 * reads the index of list names, sorts it into st and fills the selector, whose entries carry
 * positions in st. Building the content and picking another entry both end in fill, which turns
 * the position back into a name and requests that list. Because of this, st must not change
 * without the selector being filled again.
 */
#include "operations/auditlist.h"

#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "wire/xotext.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace korv {

QList<AuditChoice> auditchoices(const QStringList &sorted)
{
    QList<AuditChoice> out{{QStringLiteral("Current list"), kCurrentAuditList}};
    // Runs backwards because names with year-month-day dates sort oldest first. The signed index
    // lets the loop end at once for an empty list.
    for (qsizetype i = sorted.size() - 1; i >= 0; --i) {
        const QString &name = sorted.at(i);
        if (name.contains(u"current", Qt::CaseInsensitive))
            continue;
        // In "audit2019-01-01_2019-01-31" the first date starts at 5, the underscore is at 15 and
        // the second date starts at 16. The object is the position in the sorted names, not in the
        // selector, where "Current list" and left-out names shift the entries.
        out.append({name.mid(5, 10) + QStringLiteral(" to ") + name.mid(16, 10), int(i)});
    }
    return out;
}

} // namespace korv

Tauditlist_f::Tauditlist_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("auditlist_f"));
    setWindowTitle(QStringLiteral("Audit information"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Time"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Admin"), 80, -1, {}, 0, true, true},
         {QStringLiteral("Server"), 80, -1, {}, 0, true, true},
         {QStringLiteral("Action"), 500}},
        {ListAction(QStringLiteral("Copy command to clipboard"), QStringLiteral("Copycommandtoclipboard1"), 0, 0, n,
                    [this] { Copycommandtoclipboard1Click(); })});
    // clang-format on
    hg = list->hg;
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Select the list :"), this));
    listselect = new QComboBox(this);
    listselect->setObjectName(QStringLiteral("listselect"));
    top->addWidget(listselect, 1);
    list->layout->insertLayout(1, top);
    copymemo = new QPlainTextEdit(this);
    copymemo->setObjectName(QStringLiteral("copymemo"));
    copymemo->hide();
    // activated comes only from a choice by the user, so filling the selector in localformshow
    // does not start a read.
    connect(listselect, &QComboBox::activated, this, [this] {
        if (!busy())
            listselectChange();
    });
    Loaded();
}

void Tauditlist_f::localformshow()
{
    st.clear();
    plat::StringGrid index;
    // An index that could not be read is told; the current list is offered still.
    tellreadfailure(mydocmd(u'O', QStringLiteral("E"), {}, {}, {}, korv::Receiver::of(index)));
    if (index.tag() > 0 && index.rowCount() > 0) {
        // The whole index arrives in a single cell, one name per line; blank lines are dropped.
        for (const QString &line : korv::splitcrlf(index.cell(0, 0)))
            if (!line.trimmed().isEmpty())
                st.append(line.trimmed());
        // Has to come before auditchoices, which relies on the order and hands out positions in
        // it.
        st.sort();
    }
    // The current list is offered even when the collector names no list at all.
    listselect->clear();
    for (const korv::AuditChoice &c : korv::auditchoices(st))
        listselect->addItem(c.text, c.object);
    listselect->setCurrentIndex(0);
}

void Tauditlist_f::buildcontent()
{
    korv::BuildScope scope(*this);
    fill(scope);
}

void Tauditlist_f::listselectChange()
{
    korv::BuildScope scope(*this);
    fill(scope);
}

void Tauditlist_f::fill(korv::BuildScope &scope)
{
    plat::StringGrid &g = list->newrows();
    const int object = listselect->currentData().toInt();
    // A position that does not fit st falls back to the current list, so st.at below stays within
    // range.
    if (object == korv::kCurrentAuditList || object < 0 || object >= st.size()) {
        list->report(scope, mydocmd(u'Q', QStringLiteral("C"), {}, {}, {}, korv::Receiver::of(g)),
                     QStringLiteral("Q C"));
    } else {
        const QString name = st.at(object) + QStringLiteral(".txt");
        list->report(scope, mydocmd(u'Q', QStringLiteral("B"), name, {}, {}, korv::Receiver::of(g)),
                     QStringLiteral("Q B ") + name);
    }
    g.setColCount(4);
    list->show();
}

void Tauditlist_f::Copycommandtoclipboard1Click()
{
    if (hg->rowcount() == 0)
        return;
    // Column 3 is "Action", the command text. It passes through the hidden memo, so the clipboard
    // gets the text as the memo returns it.
    copymemo->setPlainText(hg->cell(3));
    copymemo->selectAll();
    QApplication::clipboard()->setText(copymemo->toPlainText());
}
