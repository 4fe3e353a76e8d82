/*
 * Turns Qt's mouse, wheel and key events into calls on the frame, and a header drag into one
 * signal at its end. On a press Qt first moves the current row, then localgridMouseDown settles
 * the selection and notes what was hit, and localgridMouseUp acts on that at the release. The
 * frame also hears selection changes through syncselection; m_pressing keeps it from reporting the
 * row while a press is still being handled.
 */
#include "display/gridview.h"

#include "display/headgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace korv {

HeadgridView::HeadgridView(Theadgrid_f *frame)
    : QTableView(frame)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("localgrid"));
    QHeaderView *vh = verticalHeader();
    vh->hide();
    // Fixed stops the user from resizing rows; the frame's wantrowheight can still set a height by
    // code.
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setMinimumSectionSize(1);
    vh->setDefaultSectionSize(kGridRowHeight);
    // The scroll bar then counts rows, which wheelEvent relies on to move by lines.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
}

void HeadgridView::mousePressEvent(QMouseEvent *event)
{
    // A press other than the left button inside a range of several rows keeps the range (the
    // popup menu then acts on all of them).
    const QModelIndex at = indexAt(event->position().toPoint());
    int top = 0, bottom = 0;
    // With rows 3 to 5 selected, a right press on row 4 skips Qt's handler, which could reduce the
    // selection to that row.
    const bool keep = at.isValid() && event->button() != Qt::LeftButton &&
                      m_frame->insideselection(at.row(), top, bottom) && bottom > top;
    m_frame->m_pressing = true;
    if (!keep)
        QTableView::mousePressEvent(event);
    m_frame->localgridMouseDown(event->button(), event->position().toPoint());
    m_frame->m_pressing = false;
}

void HeadgridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // Last, because what the frame runs on a release may destroy the window and this view with it.
    m_frame->localgridMouseUp(event->button());
}

void HeadgridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second press for the frame, and a double click on its row for the
    // window.
    mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    // Qt's own double-click handler is not called, so the signal is sent from here.
    if (at.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(at);
}

void HeadgridView::wheelEvent(QWheelEvent *event)
{
    // One wheel step moves one line.
    m_wheel += event->angleDelta().y();
    // Fine wheels send parts of a step of 120: three deltas of 50 add up to 150, which moves one
    // line and keeps 30. Division rounds toward zero, so scrolling down works alike.
    const int steps = m_wheel / QWheelEvent::DefaultDeltasPerStep;
    m_wheel -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
    event->accept();
}

void HeadgridView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_frame->dofilter();
        event->accept();
        return;
    }
    // When the row has no check to toggle, spacetoggle returns false and the key goes on to Qt.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_frame->spacetoggle()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

HeadgridHeader::HeadgridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("header"));
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setSectionsMovable(false);
    setMinimumSectionSize(1);
    // The frame's widestcolumns reads the header's length, which a stretched last section would
    // change.
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setToolTip(QStringLiteral("#000001"));
    connect(this, &QHeaderView::sectionResized, this, [this] {
        // Widths set by code while no button is down are not a drag.
        if (m_pressed)
            m_resized = true;
    });
}

void HeadgridHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_resized = false;
    QHeaderView::mousePressEvent(event);
}

void HeadgridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    QHeaderView::mouseReleaseEvent(event);
    // Both flags are cleared before the signal, and a press that resized nothing sends none.
    const bool ended = m_pressed && m_resized;
    m_pressed = m_resized = false;
    if (ended)
        Q_EMIT trackended();
}

} // namespace korv
