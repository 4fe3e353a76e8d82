#include "shell/cmdline.h"

#include "core/palette.h"
#include "display/msglines.h"
#include "platform/uiport.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace korv {

CmdLineBlock::CmdLineBlock(QWidget *parent, QWidget *listhost, HistoryKind kind)
    : QObject(parent)
    , m_listhost(listhost)
    , m_kind(kind)
{
    cmdline = new QLineEdit(parent);
    cmdline->setObjectName(QStringLiteral("cmdline"));
    cmdline->installEventFilter(this);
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

QStringList &CmdLineBlock::hist()
{
    QStringList *h = history ? history() : nullptr;
    return h ? *h : m_none;
}

void CmdLineBlock::show(int index)
{
    const QStringList &h = hist();
    if (index < 0 || index >= h.size())
        return;
    cmdline->setText(h[index]);
    cmdline->setCursorPosition(int(cmdline->text().size()));
    if (mycmdlist->count() == h.size())
        mycmdlist->setCurrentRow(index);
}

void CmdLineBlock::enter()
{
    if (mycmdlist->isVisible()) {
        if (QListWidgetItem *item = mycmdlist->currentItem())
            cmdline->setText(item->text());
        hidelist();
        return;
    }
    const QString cmd = cmdline->text();
    if (cmd.trimmed().isEmpty())
        return;
    if (hasredirection(cmd)) {
        plat::showMessage(QStringLiteral("Error"), QString::fromUtf16(kRedirectionRefused));
        return;
    }
    lastcmd = addtohistory(hist(), cmd, m_kind, keep ? keep() : 0, lastcmd);
    cmdline->clear();
    if (run)
        run(cmd);
}

void CmdLineBlock::up()
{
    const int count = int(hist().size());
    if (count == 0)
        return;
    lastcmd = historyup(lastcmd, count, cmdline->text().isEmpty());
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
    const int h = std::min(200, std::max(60, int(hist().size()) * 18 + 4));
    const QPoint at = cmdline->mapTo(m_listhost, QPoint(0, 0));
    mycmdlist->setGeometry(at.x(), std::max(0, at.y() - h), cmdline->width(), h);
    if (lastcmd >= 0 && lastcmd < mycmdlist->count())
        mycmdlist->setCurrentRow(lastcmd);
    mycmdlist->show();
    mycmdlist->raise();
}

void CmdLineBlock::mycmdlistClick(int row)
{
    if (row < 0 || row >= mycmdlist->count())
        return;
    cmdline->setText(mycmdlist->item(row)->text());
    lastcmd = row;
    hidelist();
    cmdline->setCursorPosition(int(cmdline->text().size()));
    cmdline->setFocus();
}

void CmdLineBlock::hidelist()
{
    mycmdlist->hide();
}

bool CmdLineBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != cmdline || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return true;
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Up:
        up();
        return true;
    case Qt::Key_Down:
        down();
        return true;
    default:
        hidelist();
        return false;
    }
}

} // namespace korv
