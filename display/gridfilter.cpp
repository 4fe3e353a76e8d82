/*
 * Tests the rows of a grid store against one or two masks, and builds the bar of controls that
 * describes those masks. The bar runs no filter itself: it emits filterrequested, and current()
 * turns the controls into a GridFilter that runfilter can apply to a row order. m_advfilter
 * decides whether the simple or the advanced controls count, and setadvfilter keeps it in step
 * with the half of the bar on show. setcolumns has to fill the column lists first; until then
 * current() gives a filter that keeps all rows.
 */
#include "display/gridfilter.h"

#include "core/flatbutton.h"
#include "display/inparts.h"
#include "platform/stringgrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace korv {

namespace {

// Without advfilter the second mask is ignored, whatever it holds. A mask not in force passes the
// row, so in an OR it keeps the row whatever the other mask says.
bool keeps(const plat::StringGrid &rows, int r, const GridFilter &f)
{
    const int cols = rows.colCount();
    // Cells are fetched on demand: a mask on one column reads one cell of the row, not all of
    // them.
    auto cellat = [&](int c) { return rows.cell(c, r); };
    const bool one = rowmatches(f.m1, cols, cellat, f.cellwisenot);
    if (!f.advfilter)
        return one;
    // Mask 2 is tested only when it can change the outcome.
    if (f.andfunc)
        return one && rowmatches(f.m2, cols, cellat, f.cellwisenot);
    return one || rowmatches(f.m2, cols, cellat, f.cellwisenot);
}

} // namespace

// Each entry of order must be a valid row number of the store, since it indexes state unchecked. A
// row listed twice in order comes out twice if it is kept.
std::vector<int> runfilter(const plat::StringGrid &rows, const std::vector<int> &order,
                           const GridFilter &filter)
{
    // Without a first mask in force a row can be dropped only by the second mask under AND: in
    // simple mode there is no other mask, and under OR the first one already passes the row. In
    // those cases order goes back without reading a cell.
    if (!filter.m1.inforce() && !(filter.advfilter && filter.m2.inforce() && filter.andfunc))
        return order;
    const size_t n = order.size();
    const size_t stored = size_t(rows.rowCount());
    // The rows are tested in store order, so that their cells are read front to back, and
    // large lists are split over threads; the kept rows then follow order.
    enum : char { Absent, Present, Kept };
    // One char per stored row rather than vector<bool>, whose packed bits would make threads
    // writing neighbouring rows touch the same memory.
    std::vector<char> state(stored, Absent);
    for (const int r : order)
        state[size_t(r)] = Present;
    const size_t cells = n * size_t(std::max(1, rows.colCount()));
    // hardware_concurrency may return 0 when the count is unknown; at least one part must remain,
    // as step divides by parts.
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    // One part more for each full 200000 cells, up to the hardware threads and at most 8. For
    // example 50000 rows of 10 columns are 500000 cells, which gives 2 + 1 = 3 parts if the
    // machine has that many threads.
    const size_t parts = std::min<size_t>(std::min(hw, 8u), cells / 200000 + 1);
    // Rounded up so that the parts cover the whole store: 10 rows in 3 parts give a step of 4 and
    // the ranges 0-4, 4-8 and 8-10, upper ends excluded. The ranges never overlap, so the parts
    // write state without a lock.
    const size_t step = (stored + parts - 1) / parts;
    auto run = [&](size_t part) {
        // Rounding up can use up the rows before the last part: 5 rows in 4 parts have a step of
        // 2, and part 3 would start at 6. Clamping makes its range empty.
        const size_t from = std::min(stored, part * step);
        const size_t to = std::min(stored, from + step);
        for (size_t r = from; r < to; ++r)
            if (state[r] == Present && keeps(rows, int(r), filter))
                state[r] = Kept;
    };
    // All parts must be done before state is read below.
    runinparts(int(parts), [&](int part) { run(size_t(part)); });
    std::vector<int> out;
    for (const int r : order)
        if (state[size_t(r)] == Kept)
            out.push_back(r);
    return out;
}

// For example 12 lines, filtered, with 3 selected give "Lines : 12 (filtered)   Selected : 3".
// With notread set, a count above 0 is still shown as a number.
QString statustext(int lines, bool filtered, int selected, bool notread)
{
    // Rows that could not be read are not "0 lines": the count says so.
    QString s = QStringLiteral("Lines : ") +
                (notread && lines == 0 ? QStringLiteral("(not read)") : QString::number(lines));
    if (filtered)
        s += QStringLiteral(" (filtered)");
    if (selected > 1)
        s += QStringLiteral("   Selected : ") + QString::number(selected);
    return s;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Hands back the pointer in its own type, so that a widget can be created, named and stored in its
// field in one expression.
template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *caption(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

} // namespace

// Stacks the help text, the advanced panel and the button row from top to bottom. The help text,
// filterpan and filtapan start hidden, which matches m_advfilter being false.
GridFilterBar::GridFilterBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("filterbar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    helpmemo = named(new QLabel(this), "helpmemo");
    helpmemo->setText(QStringLiteral("1. Select the column to use for filtering.\n"
                                     "2. Enter a mask, possible patterns :\n"
                                     "    abc    *abc    abc*    *abc*  or blank to include these rows\n"
                                     "   -abc    -*abc  -abc*   -*abc*  to exclude these rows\n"
                                     "3. Click \"Filter now\""));
    helpmemo->setAutoFillBackground(true);
    helpmemo->setBackgroundRole(QPalette::ToolTipBase);
    helpmemo->setForegroundRole(QPalette::ToolTipText);
    helpmemo->setFrameShape(QFrame::Box);
    helpmemo->setTextInteractionFlags(Qt::NoTextInteraction);
    // Lets eventFilter close the help text when it is clicked.
    helpmemo->installEventFilter(this);
    helpmemo->hide();
    outer->addWidget(helpmemo);

    // The advanced panel, shown above the bar by "Define...".
    filterpan = named(new QFrame(this), "filterpan");
    filterpan->setFrameShape(QFrame::StyledPanel);
    auto *adv = new QGridLayout(filterpan);
    adv->addWidget(caption("Advanced filtering", filterpan), 0, 0, 1, 4);
    filt1combo = named(new QComboBox(filterpan), "filt1combo");
    filt1pattern = named(new QLineEdit(filterpan), "filt1pattern");
    filtand = named(new QRadioButton(QStringLiteral("AND"), filterpan), "filtand");
    filtor = named(new QRadioButton(QStringLiteral("OR"), filterpan), "filtor");
    // A group of their own: the window's radio buttons around the frame take part in a choice
    // with every auto-exclusive button below their parent, these two included.
    auto *andorgroup = new QButtonGroup(filterpan);
    andorgroup->addButton(filtand);
    andorgroup->addButton(filtor);
    // Same default as GridFilter::andfunc.
    filtand->setChecked(true);
    filt2combo = named(new QComboBox(filterpan), "filt2combo");
    filt2pattern = named(new QLineEdit(filterpan), "filt2pattern");
    filtmsg = named(new QLabel(filterpan), "filtmsg");
    adv->addWidget(filt1combo, 1, 0);
    adv->addWidget(caption("Filter mask :", filterpan), 1, 1);
    adv->addWidget(filt1pattern, 1, 2);
    auto *andor = new QHBoxLayout;
    andor->addWidget(filtand);
    andor->addWidget(filtor);
    andor->addStretch(1);
    adv->addLayout(andor, 2, 0, 1, 3);
    adv->addWidget(filt2combo, 3, 0);
    adv->addWidget(caption("Filter mask :", filterpan), 3, 1);
    adv->addWidget(filt2pattern, 3, 2);
    adv->addWidget(filtmsg, 4, 0, 1, 3);
    filterpan->hide();
    outer->addWidget(filterpan);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row);

    // filtspan and filtapan share the stretching place in the row; setadvfilter shows one and
    // hides the other.
    filtspan = named(new QFrame(this), "filtspan");
    auto *simple = new QHBoxLayout(filtspan);
    simple->setContentsMargins(0, 0, 0, 0);
    filtercolselect = named(new QComboBox(filtspan), "filtercolselect");
    filtercolselect->setMaxVisibleItems(20);
    filtermask = named(new QLineEdit(filtspan), "filtermask");
    simple->addWidget(filtercolselect);
    simple->addWidget(caption("Filter mask :", filtspan));
    // Grids side by side squeeze the bar: the mask keeps room for a readable mask.
    filtermask->setMinimumWidth(filtermask->fontMetrics().horizontalAdvance(QLatin1Char('X')) * 10);
    simple->addWidget(filtermask, 1);
    row->addWidget(filtspan, 1);

    filtapan = named(new QFrame(this), "filtapan");
    auto *advbar = new QHBoxLayout(filtapan);
    advbar->setContentsMargins(0, 0, 0, 0);
    defadvbut = named(new TButton(QStringLiteral("Define..."), filtapan), "defadvbut");
    filtclearbut = named(new TButton(QStringLiteral("Clear filtering"), filtapan), "filtclearbut");
    advbar->addWidget(defadvbut);
    advbar->addWidget(filtclearbut);
    advbar->addStretch(1);
    filtapan->hide();
    row->addWidget(filtapan, 1);

    advfilterbut = named(new TButton(QStringLiteral("Advanced"), this), "advfilterbut");
    dofilterbut = named(new TButton(QStringLiteral("Filter now"), this), "dofilterbut");
    helpbut = named(new TButton(QStringLiteral("?"), this), "helpbut");
    row->addWidget(advfilterbut);
    row->addWidget(dofilterbut);
    row->addWidget(helpbut);
    // The buttons show their whole text at the style's usual width, but may narrow to that text
    // where the bar has less room (grids side by side), as the mask edit does.
    const auto textwide = [](QPushButton *b, std::initializer_list<const char *> texts) {
        int widest = 0;
        for (const char *t : texts)
            widest = std::max(widest, b->fontMetrics().horizontalAdvance(QLatin1String(t)));
        QStyleOptionButton opt;
        opt.initFrom(b);
        // The style's button margin plus the frame on both sides. With a text 60 wide, a margin of
        // 6 and a frame of 1, the minimum becomes 60 + 8 + 4 = 72.
        const int around = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) +
                           2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
        b->setMinimumWidth(widest + around + 4);
    };
    textwide(advfilterbut, {"Advanced", "Simple"});
    textwide(dofilterbut, {"Filter now"});
    textwide(helpbut, {"?"});

    connect(dofilterbut, &QPushButton::clicked, this, &GridFilterBar::dofilterbutClick);
    connect(advfilterbut, &QPushButton::clicked, this, &GridFilterBar::advfilterbutClick);
    connect(defadvbut, &QPushButton::clicked, this, &GridFilterBar::defadvbutClick);
    connect(filtclearbut, &QPushButton::clicked, this, &GridFilterBar::filtclearbutClick);
    connect(helpbut, &QPushButton::clicked, this, &GridFilterBar::helpbutClick);
    // activated is sent for a choice by the user, not for setCurrentIndex, so setcolumns,
    // maskcolumn and filtclearbutClick can move the list without asking for a filter run.
    connect(filtercolselect, &QComboBox::activated, this, [this] { filtercolselectChange(); });
    // A mask typed while the list says "No filtering" filters over all columns, and the list
    // says so at once.
    connect(filtermask, &QLineEdit::textEdited, this, &GridFilterBar::maskcolumn);
    // Enter runs the filter at once, without the check of the advanced masks.
    connect(filtermask, &QLineEdit::returnPressed, this, [this] {
        // The list may have been set back to "No filtering" after the mask was typed; without this
        // call current() would then ignore the mask.
        maskcolumn();
        Q_EMIT filterrequested();
    });
}

void GridFilterBar::setcolumns(const QList<FilterColumn> &columns)
{
    // A column chosen before stays chosen while the new columns still hold it.
    const QVariant chosen[] = {filtercolselect->currentData(), filt1combo->currentData(),
                               filt2combo->currentData()};
    // Clearing loses the current items, so the choices had to be read before this.
    filtercolselect->clear();
    filt1combo->clear();
    filt2combo->clear();
    // Must stay the first item: filtclearbutClick selects index 0 to switch filtering off. The two
    // advanced lists have no such item and begin with "All columns".
    filtercolselect->addItem(QStringLiteral("No filtering"), kNoFiltering);
    for (QComboBox *box : {filtercolselect, filt1combo, filt2combo})
        box->addItem(QStringLiteral("All columns"), kAllColumns);
    for (const FilterColumn &c : columns)
        for (QComboBox *box : {filtercolselect, filt1combo, filt2combo})
            box->addItem(c.caption, c.col);
    QComboBox *const boxes[] = {filtercolselect, filt1combo, filt2combo};
    for (size_t k = 0; k < std::size(boxes); ++k) {
        // On the first call the lists were empty and chosen is invalid; findData also gives -1 for
        // a column that is gone. Both fall back to item 0. No filterrequested is sent, so a caller
        // that needs the rows filtered anew has to see to it.
        const int again = chosen[k].isValid() ? boxes[k]->findData(chosen[k]) : -1;
        boxes[k]->setCurrentIndex(std::max(again, 0));
    }
}

// Only reads the controls. cellwisenot keeps its default of false, since no control stands for it,
// and in simple mode the second mask stays out of force.
GridFilter GridFilterBar::current() const
{
    auto objectof = [](const QComboBox *box) {
        const QVariant v = box->currentData();
        // An empty list has no current data, and toInt would turn that into 0, which is a real
        // column number.
        return v.isValid() ? v.toInt() : kNoFiltering;
    };
    GridFilter f;
    f.advfilter = m_advfilter;
    if (m_advfilter) {
        f.andfunc = filtand->isChecked();
        f.m1 = FilterMask(objectof(filt1combo), filt1pattern->text());
        f.m2 = FilterMask(objectof(filt2combo), filt2pattern->text());
    } else {
        f.m1 = FilterMask(objectof(filtercolselect), filtermask->text());
    }
    return f;
}

// The button names the mode a click leads to, not the current one. Rows are not filtered again
// here; that waits for the next filterrequested.
void GridFilterBar::setadvfilter(bool on)
{
    m_advfilter = on;
    advfilterbut->setText(on ? QStringLiteral("Simple") : QStringLiteral("Advanced"));
    filtspan->setVisible(!on);
    filtapan->setVisible(on);
}

void GridFilterBar::dofilterbutClick()
{
    if (m_advfilter) {
        // Advanced mode needs text in both patterns. If one is empty, the message is shown and no
        // signal goes out, so the panel stays as it is.
        if (filt1pattern->text().isEmpty() || filt2pattern->text().isEmpty()) {
            filtmsg->setText(QStringLiteral("You must specify both patterns"));
            return;
        }
        filtmsg->clear();
        filterpan->hide();
    } else {
        maskcolumn();
    }
    Q_EMIT filterrequested();
}

// Does nothing for an empty mask, so "No filtering" stays chosen, nor when a column or "All
// columns" is already selected.
void GridFilterBar::maskcolumn()
{
    if (filtermask->text().isEmpty() || filtercolselect->currentData().toInt() != kNoFiltering)
        return;
    const int all = filtercolselect->findData(kAllColumns);
    if (all >= 0)
        filtercolselect->setCurrentIndex(all);
}

// Runs for a choice made by the user, through activated.
void GridFilterBar::filtercolselectChange()
{
    // "No filtering" shows every row at once; a column waits for "Filter now" or Enter.
    if (filtercolselect->currentData().toInt() == kNoFiltering)
        Q_EMIT filterrequested();
}

void GridFilterBar::advfilterbutClick()
{
    setadvfilter(!m_advfilter);
}

void GridFilterBar::defadvbutClick()
{
    filterpan->setVisible(!filterpan->isVisible());
}

void GridFilterBar::filtclearbutClick()
{
    // The controls are reset before the signal, because a receiver that calls current() at once
    // must find simple mode with "No filtering". The mask texts stay in their edits.
    filtercolselect->setCurrentIndex(0);
    filterpan->hide();
    setadvfilter(false);
    Q_EMIT filterrequested();
}

void GridFilterBar::helpbutClick()
{
    helpmemo->setVisible(!helpmemo->isVisible());
}

// Returning true consumes the press that closes the help text. Everything else goes on to QFrame.
bool GridFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == helpmemo && event->type() == QEvent::MouseButtonPress) {
        helpmemo->hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace korv
