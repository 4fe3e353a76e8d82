/*
 * Shows one of two editors in a borderless popup, a text memo or a list, and hands the result on
 * through a string shared by the whole program. pickvalue() creates the dialog, setparms() chooses
 * the editor and places it, and exec() runs until accept or reject. Both ways of closing pass
 * through done(), which stores the text before the dialog goes away.
 */
#include "display/optionsed.h"

#include "core/winframe.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>

#include <algorithm>

Toptions_ed_f::Toptions_ed_f(QWidget *owner)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Popup)
{
    setObjectName(QStringLiteral("options_ed_f"));
    setAttribute(Qt::WA_TranslucentBackground);
    okbut = new QPushButton(QStringLiteral("OK"), this);
    okbut->setObjectName(QStringLiteral("okbut"));
    okbut->setDefault(true);
    canbut = new QPushButton(QStringLiteral("Cancel"), this);
    canbut->setObjectName(QStringLiteral("canbut"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFrameShape(QFrame::NoFrame);
    mylist = new QListWidget(this);
    mylist->setObjectName(QStringLiteral("mylist"));
    mylist->setUniformItemSizes(true);
    // The filter sees keys before the editors do; without it the memo would take Enter as a line
    // break.
    Memo->installEventFilter(this);
    mylist->installEventFilter(this);
    connect(okbut, &QPushButton::clicked, this, &QDialog::accept);
    connect(canbut, &QPushButton::clicked, this, &QDialog::reject);
    connect(mylist, &QListWidget::itemClicked, this, &QDialog::accept);
    connect(mylist, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void Toptions_ed_f::setparms(QWidget *own, const QRect &bou, const QStringList &list, const QString &ini)
{
    const QPoint origin = own ? own->mapToGlobal(QPoint(0, 0)) : QPoint();
    // Decides which editor is shown here and which one done() reads later.
    usingmemo = list.isEmpty();
    int height = bou.height() + 2;
    int width = bou.width();
    if (usingmemo) {
        Memo->setPlainText(ini);
        Memo->moveCursor(QTextCursor::End);
    } else {
        mylist->clear();
        // Entries as high as the list's font needs and the list as wide as its longest entry,
        // however narrow the cell: a Yes/No list over a narrow column stays readable.
        const QFontMetrics fm = mylist->fontMetrics();
        const int itemheight = std::max(kItemHeight, fm.height() + 4);
        const int scroll = list.size() > kMaxVisible ? mylist->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        for (const QString &item : list)
            width = std::max(width, fm.horizontalAdvance(item) + 2 * fm.averageCharWidth() + scroll + 4);
        for (const QString &item : list) {
            auto *it = new QListWidgetItem(item, mylist);
            it->setSizeHint(QSize(width - scroll - 4, itemheight));
        }
        int at = 0;
        for (int i = 0; i < list.size(); ++i)
            if (list[i].compare(ini, Qt::CaseInsensitive) == 0) {
                at = i;
                break;
            }
        mylist->setCurrentRow(at);
        // With an itemheight of 17, 3 entries give 3 * 18 + 10 = 64 pixels, and 20 entries count
        // as kMaxVisible and give 8 * 18 + 10 = 154; the rest is reached by scrolling.
        height = int(std::min<qsizetype>(list.size(), kMaxVisible)) * (itemheight + 1) + 10;
    }
    // A top-level window is placed in global coordinates, hence the origin; with a null own, bou
    // is taken as global.
    setGeometry(bou.left() + origin.x(), bou.top() + origin.y(), width, height);
    // Over a cell near the screen's edge it moves in to lie wholly on the screen.
    korv::keepon(this);
    Memo->setGeometry(rect());
    mylist->setGeometry(rect());
    // The buttons are kept, but shrunk to one pixel and lowered beneath the editor that fills the
    // dialog.
    okbut->setGeometry(0, 0, 1, 1);
    canbut->setGeometry(0, 0, 1, 1);
    okbut->lower();
    canbut->lower();
    Memo->setVisible(usingmemo);
    mylist->setVisible(!usingmemo);
    if (usingmemo)
        Memo->setFocus();
    else
        mylist->setFocus();
}

// Returning true consumes the key, so that the editor does not act on it as well.
bool Toptions_ed_f::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs for cancel as well as for accept, so pickedvalue() changes either way and a caller has to
// check the result of pickvalue() before using it. A list without a current entry gives an empty
// string.
void Toptions_ed_f::done(int r)
{
    if (usingmemo)
        pickedvalue() = Memo->toPlainText();
    else
        pickedvalue() = mylist->currentItem() ? mylist->currentItem()->text() : QString();
    QDialog::done(r);
}

QString &pickedvalue()
{
    // Static, so that the text outlives the picker; the next picker to close overwrites it.
    static QString value;
    return value;
}

int pickvalue(QWidget *control, const QRect &cell, const QString &initial, QWidget *owner,
              const QStringList &list)
{
    auto *picker = new Toptions_ed_f(owner);
    // The dialog is deleted on closing, so picker must not be used after exec().
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setparms(control, cell, list, initial);
    return picker->exec();
}
