#include "flatbutton.h"

#include <QPainter>

namespace {

// $BBGGRR as a colour.
QColor bgr(unsigned v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

TButton::TButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // The default button keeps its Enter key but gets no extra border: painting is ours.
    setFlat(true);
}

QSize TButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QSize own(fm.horizontalAdvance(text().remove(u'&')) + 24, fm.height() + 10);
    return own.expandedTo(QSize(75, 25));
}

void TButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, bgr(isDown() ? kPressedFill : kFill));
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(r, int(Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic), text());
    p.setPen(bgr(kFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
