#pragma once
// A window's one-line notice (the top bar's message, a list's status line, the message line of
// a bar): whatever it tells, it never widens its window.

#include <QLabel>

namespace korv {

// The layout gives the line the room left beside the other controls. A text longer than that
// shows elided at its end, and whole as the line's tooltip.
class NoticeLine : public QLabel
{
public:
    explicit NoticeLine(QWidget *parent);
    // The text does not fit the line.
    bool elided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textrect() const;
};

} // namespace korv
