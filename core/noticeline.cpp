/*
 * Paints a label whose text, when too wide, is shortened with an ellipsis and offered whole as a
 * tooltip; painting and hovering each measure the text afresh, so both follow a resize without
 * stored state.
 */
#include "core/noticeline.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

korv::NoticeLine::NoticeLine(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The layout gives the line the room left beside the other controls, whatever its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QRect korv::NoticeLine::textrect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

bool korv::NoticeLine::elided() const
{
    // A text exactly as wide as the rectangle still counts as fitting.
    return fontMetrics().horizontalAdvance(text()) > textrect().width();
}

void korv::NoticeLine::paintEvent(QPaintEvent *event)
{
    if (!elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect r = textrect();
    style()->drawItemText(&p, r, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()),
                          foregroundRole());
}

bool korv::NoticeLine::event(QEvent *event)
{
    // A tooltip set on the label itself takes QLabel's own path. hideText() removes a balloon left
    // over from a longer text.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (elided())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
