/*
 * Keeps a list of texts with checked flags and lets the user change the flags in a pop-up. The
 * flags live in mylist; opening the pop-up copies them into a new list widget, clicks and Space
 * change only that copy, and closelist writes it back by position and recounts. The pop-up goes
 * away through the drop button or by hiding itself, and both ways end in closelist, with liston
 * and listwin keeping that to one run for each opening.
 */
#include "display/comboframe.h"

#include "core/winframe.h"
#include "wire/commatext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

// Space ticks the item under the keyboard cursor of the pop-up's list as a click does.
class SpaceTicks : public QObject
{
public:
    explicit SpaceTicks(Tcomboframelist_f *popup)
        : QObject(popup)
        , m_popup(popup)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        m_popup->listClick(m_popup->list->currentItem());
        // The key is swallowed here, so the list view does not act on Space as well.
        return true;
    }

private:
    Tcomboframelist_f *m_popup;
};

} // namespace

Tcomboframelist_f::Tcomboframelist_f(QWidget *owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("comboframelist_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    lay->addWidget(list);
    connect(list, &QListWidget::itemClicked, this, &Tcomboframelist_f::listClick);
    list->installEventFilter(new SpaceTicks(this));
}

void Tcomboframelist_f::listClick(QListWidgetItem *item)
{
    // Space in an empty list passes currentItem() as null, which is ignored.
    if (item)
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void Tcomboframelist_f::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

Tcomboframe_f::Tcomboframe_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("comboframe_f"));
    setFocusPolicy(Qt::StrongFocus);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    head = new QLabel(this);
    head->setObjectName(QStringLiteral("head"));
    head->setFrameShape(QFrame::Box);
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, Qt::white);
    head->setPalette(pal);
    dropbut = new QToolButton(this);
    dropbut->setObjectName(QStringLiteral("dropbut"));
    dropbut->setArrowType(Qt::DownArrow);
    lay->addWidget(head, 1);
    lay->addWidget(dropbut);
    connect(dropbut, &QToolButton::clicked, this, &Tcomboframe_f::dropbutClick);
    updatecount();
}

Tcomboframe_f::~Tcomboframe_f()
{
    if (listwin) {
        // The pop-up goes with the frame; its hide must not reach a frame being destroyed.
        disconnect(listwin, nullptr, this, nullptr);
        delete listwin.data();
    }
}

QString Tcomboframe_f::item(int index) const
{
    return index >= 0 && index < mylist.size() ? mylist[index].text : QString();
}

void Tcomboframe_f::additem(const QString &cap, bool checked)
{
    mylist.append({cap, checked});
    // An unchecked item leaves the count as it is, so the face needs no new text.
    if (checked)
        updatecount();
}

bool Tcomboframe_f::getchecked(int index) const
{
    return index >= 0 && index < mylist.size() && mylist[index].checked;
}

void Tcomboframe_f::setchecked(int index, bool value)
{
    if (index < 0 || index >= mylist.size())
        return;
    mylist[index].checked = value;
    updatecount();
}

void Tcomboframe_f::check(const QString &txt, bool value)
{
    for (int i = 0; i < mylist.size(); ++i) {
        if (mylist[i].text.compare(txt, Qt::CaseInsensitive) == 0) {
            setchecked(i, value);
            return;
        }
    }
}

void Tcomboframe_f::uncheckall()
{
    for (Item &i : mylist)
        i.checked = false;
    updatecount();
}

void Tcomboframe_f::fillfromlist(const QStringList &st)
{
    mylist.clear();
    for (const QString &s : st)
        mylist.append({s, false});
    updatecount();
}

void Tcomboframe_f::checkcommastring(const QString &comma)
{
    for (const QString &name : korv::fromcommatext(comma))
        check(name, true);
}

QString Tcomboframe_f::getcommastring() const
{
    QStringList checked;
    for (const Item &i : mylist)
        if (i.checked)
            checked.append(i.text);
    return korv::commatext(checked);
}

void Tcomboframe_f::updatecount()
{
    checkcount = 0;
    for (const Item &i : mylist)
        checkcount += i.checked;
    head->setText(QString::number(checkcount) + QStringLiteral(" selected"));
}

void Tcomboframe_f::dropbutClick()
{
    if (liston) {
        closelist();
        return;
    }
    auto *w = new Tcomboframelist_f(this);
    // The pop-up's right edge lines up with the drop button's. A frame 250 wide gets a 300 wide
    // pop-up that reaches out to the left of it; from 400 on the pop-up is as wide as the frame.
    const int width = this->width() < 400 ? 300 : this->width();
    const QPoint below = dropbut->mapToGlobal(QPoint(dropbut->width(), dropbut->height()));
    w->setGeometry(below.x() - width, below.y(), width, 200);
    korv::keepon(w);
    for (const Item &i : mylist) {
        auto *it = new QListWidgetItem(i.text, w->list);
        // Without Qt::ItemIsUserCheckable the view does not change a check mark itself; listClick
        // alone does, so a click on the box is not toggled twice.
        it->setFlags(Qt::ItemIsEnabled);
        it->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
    }
    // The pop-up hides itself when it loses the focus; its checks then count as closed.
    connect(w, &Tcomboframelist_f::closed, this, [this] {
        if (liston)
            closelist();
    });
    listwin = w;
    liston = true;
    w->show();
    // A pop-up's keys go to its own focus widget: the list takes them with its first item
    // current, so that it is used from the keyboard as well as with the mouse.
    w->list->setFocus(Qt::PopupFocusReason);
    w->list->setCurrentRow(0);
}

void Tcomboframe_f::closelist()
{
    // liston, listwin and the connections are cleared before hide(), since hide() runs hideEvent,
    // whose closed() would otherwise come back in here.
    liston = false;
    if (!listwin)
        return;
    Tcomboframelist_f *w = listwin;
    listwin = nullptr;
    disconnect(w, nullptr, this, nullptr);
    // Row i of the pop-up belongs to mylist[i]; the double bound covers a list that changed its
    // length while the pop-up was open.
    for (int i = 0; i < w->list->count() && i < mylist.size(); ++i)
        mylist[i].checked = w->list->item(i)->checkState() == Qt::Checked;
    w->hide();
    // This may run from inside the pop-up's own hideEvent, so the object must outlive the call and
    // is deleted from the event loop.
    w->deleteLater();
    updatecount();
}

void Tcomboframe_f::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    // Opening the pop-up can also take the focus from the frame; while it is still visible its
    // checks are not final and it stays open.
    if (liston && listwin && !listwin->isVisible())
        closelist();
}
