/*
 * Runs an activity log query into a grid and lists its rows in one window that all callers share.
 * A caller first calls filldetails, which empties and refills the grid and records the asking
 * window; if it gets a window back, it calls showdata, which turns the grid rows into list items.
 * The delegate splits each item's text with detailline both when it measures and when it paints.
 * Showing the data enters the window in the navigator's window list, and hiding it takes the entry
 * out.
 */
#include "clients/schedstatdetail.h"

#include "core/palette.h"
#include "core/winframe.h"
#include "display/jtform.h"
#include "display/msglines.h"
#include "display/tcolor.h"
#include "shell/navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace korv {

// For "ANE4952I Total" the index a is 0: the prefix is "ANE4952I", the severity letter is the "I"
// at 7 and the message is "Total". The measured text runs three characters past the prefix, which
// leaves a gap before the message.
DetailLine detailline(const QString &line)
{
    const qsizetype a = line.indexOf(QLatin1String("AN"));
    if (a < 0)
        return {line.left(7), QString(), line.mid(8), 0x000000};
    // A line that ends inside the message number has no severity letter, so the size is checked
    // before at(); left and mid accept positions past the end.
    const uint32_t font = severitycolor(line.size() > a + 7 ? line.at(a + 7) : QChar());
    return {line.left(a + 8), line.left(a + 11), line.mid(a + 9), font};
}

// Selection goes before a marker colour and a marker before the stripes, so a selected marker line
// is yellow.
uint32_t detailbackground(const QString &line, int index, bool selected)
{
    if (selected)
        return palette::kYellow;
    // A result of 0 means no marker and falls through to the stripes.
    if (const uint32_t marker = markercolor(line.isEmpty() ? QChar() : line.at(0)))
        return marker;
    return index % 2 ? 0xFFFFFF : palette::kLightGrey;
}

namespace {

// The prefix column of a line: as wide as its measured text; a line without a message number
// takes ten characters.
int prefixwidth(const DetailLine &d, const QFontMetrics &fm)
{
    return fm.horizontalAdvance(d.measured.isEmpty() ? QString(10, u'M') : d.measured);
}

// Gives each row the height of its wrapped message. sizeHint and paint must keep the same width
// formula, or a message wraps into more lines than its row has room for.
class DetailDelegate : public QStyledItemDelegate
{
public:
    explicit DetailDelegate(QListWidget *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        const QFontMetrics fm(option.font);
        const DetailLine d = detailline(text);
        const int client = m_list->viewport()->width();
        // With a viewport of 800 and a prefix of 250 pixels the message gets 800 - 250 - 15 = 535;
        // a very narrow window still gives it 40.
        const int width = std::max(40, client - prefixwidth(d, fm) - 15);
        const QRect r = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, d.message);
        // At least one text line high, for a line without message text; the 3 extra pixels cover
        // the top offset and the separator drawn in paint.
        return QSize(client, std::max(r.height(), fm.height()) + 3);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return;
        const DetailLine d = detailline(text);
        const QRect rect = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // The view uses the same painter for the other items, so font and pen are restored at the
        // end.
        painter->save();
        painter->setFont(option.font);
        painter->fillRect(rect, tcolor(detailbackground(text, index.row(), selected)));
        painter->setPen(tcolor(d.font));
        const QFontMetrics fm(option.font);
        const int pw = prefixwidth(d, fm);
        painter->drawText(rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, d.prefix);
        painter->drawText(
            QRect(rect.left() + pw, rect.top() + 1, std::max(40, rect.width() - pw - 15), rect.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, d.message);
        painter->setPen(tcolor(0xC0C0C0));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    QListWidget *m_list;
};

// Removing the entry first keeps repeated calls from listing the window twice; an empty caption
// just removes it.
void setwindowentry(const QString &caption)
{
    if (!navigator_f)
        return;
    navigator_f->removefromwindowlist(kDetailEntry);
    if (!caption.isEmpty())
        navigator_f->addtowindowlist(caption, kDetailEntry);
}

} // namespace

} // namespace korv

using namespace korv;

Tschedstatdetail_f::Tschedstatdetail_f(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("schedstatdetail_f"));
    setWindowTitle(QStringLiteral("Details"));
    list_n = new QListWidget(this);
    list_n->setObjectName(QStringLiteral("list_n"));
    list_n->setToolTip(QStringLiteral("#100001"));
    list_n->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_n->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_n->setItemDelegate(new DetailDelegate(list_n));
    // Rows differ in height with their wrapped text, so the view has to ask for the size of each.
    list_n->setUniformItemSizes(false);
    list_n->setWordWrap(true);
    list_n->setResizeMode(QListView::Adjust);
    copybut = new QPushButton(QStringLiteral("Copy selected lines to clipboard"), this);
    copybut->setObjectName(QStringLiteral("copybut"));
    connect(copybut, &QPushButton::clicked, this, &Tschedstatdetail_f::copybutClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_n, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(copybut);
    row->addStretch(1);
    layout->addLayout(row);
    resize(800, 400);
}

void Tschedstatdetail_f::showdata(const QString &node)
{
    list_n->clear();
    const QString caption = QStringLiteral("Schedule details ") + node;
    setWindowTitle(caption);
    setwindowentry(caption);
    // The grid's tag bounds the loop: with a tag of 0 the list stays empty and the window is still
    // shown. Both cells are joined into one text, which detailline splits again.
    for (int r = 0; r < localgrid.tag(); ++r)
        list_n->addItem(localgrid.cell(0, r) + u' ' + localgrid.cell(1, r));
    showover(this, owner);
}

// Going through the list by index copies the lines from top to bottom, whatever order they were
// selected in. With nothing selected the clipboard keeps its content.
void Tschedstatdetail_f::copybutClick()
{
    QStringList lines;
    for (int i = 0; i < list_n->count(); ++i)
        if (list_n->item(i)->isSelected())
            lines << list_n->item(i)->text();
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void Tschedstatdetail_f::hideEvent(QHideEvent *event)
{
    setwindowentry(QString());
    QWidget::hideEvent(event);
}

void Tschedstatdetail_f::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wrapped heights follow the width.
    list_n->doItemsLayout();
}

// The QPointer turns null when the window is destroyed, so the next call makes a new one instead
// of returning a dangling pointer.
Tschedstatdetail_f *schedstatdetail()
{
    static QPointer<Tschedstatdetail_f> window;
    if (!window)
        window = new Tschedstatdetail_f;
    return window;
}

// The grid is emptied before the query, so that a failed one leaves no rows of an earlier node
// behind.
Tschedstatdetail_f *filldetails(Tjform &window, const QString &command)
{
    Tschedstatdetail_f *detail = schedstatdetail();
    cleargrid(detail->localgrid);
    detail->owner = &window;
    // Details that could not be read are told on the window's top bar, not shown as none; the
    // server's "no match" message is no detail.
    const korv::RequestResult r = window.mydocmd(u'C', command, {}, {}, {}, Receiver::of(detail->localgrid));
    // The reply is then just the server's message; without this it would be listed as a log line.
    if (r.nomatch)
        cleargrid(detail->localgrid);
    window.tellreadfailure(r);
    return r.complete() ? detail : nullptr;
}
