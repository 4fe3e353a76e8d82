/*
 * Turns key presses in one command field into actions: run the text, walk the history, or open and
 * close the history list. The history belongs to the owner and is fetched through a callback at
 * each use, so lastcmd is just an index into whatever list is current and has to be range-checked.
 * A command passes the redirection check, then the history rules, and reaches the owner's run
 * callback last.
 */
#include "shell/cmdline.h"

#include "core/palette.h"
#include "display/msglines.h"
#include "platform/uiport.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace korv {

CmdLineBlock::CmdLineBlock(QWidget *parent, QWidget *listhost, CommandHistoryKind kind, bool multiline)
    : QObject(parent)
    , m_listhost(listhost)
    , m_kind(kind)
{
    if (multiline) {
        cmdedit = new QPlainTextEdit(parent);
        cmdedit->setObjectName(QStringLiteral("cmdedit"));
        cmdedit->setTabChangesFocus(true);
        cmdedit->setFixedHeight(cmdedit->fontMetrics().lineSpacing() * 4 + 2 * cmdedit->frameWidth() + 8);
    } else {
        cmdline = new QLineEdit(parent);
        cmdline->setObjectName(QStringLiteral("cmdline"));
    }
    // The filter sees Return, Escape and the arrows before the field does. It must be installed
    // after the field is created, since field() picks whichever of the two pointers is set.
    field()->installEventFilter(this);
    showlistbut = new QPushButton(QStringLiteral("&List"), parent);
    showlistbut->setObjectName(QStringLiteral("showlistbut"));
    mycmdlist = new QListWidget(listhost);
    mycmdlist->setObjectName(QStringLiteral("mycmdlist"));
    mycmdlist->setAlternatingRowColors(true);
    mycmdlist->setStyleSheet(QStringLiteral("QListWidget { background: %1; alternate-background-color: %2; }"
                                            "QListWidget::item:selected { background: %3; color: black; }")
                                 .arg(tcolor(0xFFFFFF).name(), tcolor(palette::kLightGrey).name(),
                                      tcolor(palette::kYellow).name()));
    mycmdlist->hide();
    connect(showlistbut, &QPushButton::clicked, this, &CmdLineBlock::showlistbutClick);
    connect(mycmdlist, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { mycmdlistClick(mycmdlist->row(item)); });
}

QWidget *CmdLineBlock::field() const
{
    return cmdedit ? static_cast<QWidget *>(cmdedit) : cmdline;
}

QString CmdLineBlock::text() const
{
    return cmdedit ? cmdedit->toPlainText() : cmdline->text();
}

void CmdLineBlock::settext(const QString &text)
{
    if (cmdedit) {
        cmdedit->setPlainText(text);
        cmdedit->moveCursor(QTextCursor::End);
    } else {
        cmdline->setText(text);
        cmdline->setCursorPosition(int(text.size()));
    }
}

QStringList &CmdLineBlock::hist()
{
    // With no callback, or a null list from it, callers work on m_none, so the block still has a
    // history of its own.
    QStringList *h = history ? history() : nullptr;
    return h ? *h : m_none;
}

void CmdLineBlock::show(int index)
{
    const QStringList &h = hist();
    if (index < 0 || index >= h.size())
        return;
    settext(h[index]);
    // The list is filled when it opens, not when the history changes. A row number is taken as a
    // history index only while both counts agree.
    if (mycmdlist->count() == h.size())
        mycmdlist->setCurrentRow(index);
}

void CmdLineBlock::enter()
{
    // With the list open, Return just copies the selected entry into the field; a second Return is
    // needed to run it.
    if (mycmdlist->isVisible()) {
        if (QListWidgetItem *item = mycmdlist->currentItem())
            settext(item->text());
        hidelist();
        return;
    }
    // A select typed over several lines is one select.
    const QString cmd = cmdedit ? text().split(u'\n').join(u' ') : text();
    if (cmd.trimmed().isEmpty())
        return;
    if (hasredirection(cmd)) {
        plat::showMessage(QStringLiteral("Error"), QString::fromUtf16(kRedirectionRefused));
        return;
    }
    // The history is updated and the field cleared before run is called, so the callback finds
    // both in their final state. Without a keep callback the length is 0, which means no limit.
    lastcmd = addtohistory(hist(), cmd, m_kind, keep ? keep() : 0, lastcmd);
    settext(QString());
    if (run)
        run(cmd);
}

void CmdLineBlock::up()
{
    const int count = int(hist().size());
    if (count == 0)
        return;
    // Whether the field is empty matters: an empty field starts again at the newest entry instead
    // of stepping to an older one.
    lastcmd = historyup(lastcmd, count, text().isEmpty());
    show(lastcmd);
}

void CmdLineBlock::down()
{
    const int count = int(hist().size());
    if (count == 0)
        return;
    lastcmd = historydown(lastcmd, count);
    show(lastcmd);
}

void CmdLineBlock::showlistbutClick()
{
    if (mycmdlist->isVisible()) {
        hidelist();
        return;
    }
    mycmdlist->clear();
    mycmdlist->addItems(hist());
    // About 18 pixels a row, held between 60 and 200: 2 entries give 40 and so 60, 5 give 94, 11
    // give 202 and so 200.
    const int h = std::min(200, std::max(60, int(hist().size()) * 18 + 4));
    // mapTo needs m_listhost to be an ancestor of the field. The list's bottom edge meets the
    // field's top, unless the host has too little room above.
    const QPoint at = field()->mapTo(m_listhost, QPoint(0, 0));
    mycmdlist->setGeometry(at.x(), std::max(0, at.y() - h), field()->width(), h);
    if (lastcmd >= 0 && lastcmd < mycmdlist->count())
        mycmdlist->setCurrentRow(lastcmd);
    mycmdlist->show();
    mycmdlist->raise();
}

void CmdLineBlock::mycmdlistClick(int row)
{
    if (row < 0 || row >= mycmdlist->count())
        return;
    settext(mycmdlist->item(row)->text());
    lastcmd = row;
    hidelist();
    field()->setFocus();
}

void CmdLineBlock::hidelist()
{
    mycmdlist->hide();
}

bool CmdLineBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != field() || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // In a field of several lines the arrows move between its lines once it has them.
    const bool lines = cmdedit && text().contains(u'\n');
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cmdedit && (key->modifiers() & Qt::ShiftModifier)) {
            hidelist();
            return false;
        }
        enter();
        return true;
    // Consumed here, so Escape does not travel on to a surrounding dialog and close it.
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Up:
        if (lines)
            return false;
        up();
        return true;
    case Qt::Key_Down:
        if (lines)
            return false;
        down();
        return true;
    default:
        // Other keys close the list and still reach the field, so typing goes on undisturbed.
        hidelist();
        return false;
    }
}

} // namespace korv
