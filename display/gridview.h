#pragma once
// The grid and header widgets of the header-grid frame. They pass mouse, wheel and key events
// to the frame; the frame decides what they mean.

#include <QHeaderView>
#include <QTableView>

#include "display/gridmodel.h"

class Theadgrid_f;

namespace korv {

class HeadgridView : public QTableView
{
    Q_OBJECT

public:
    explicit HeadgridView(Theadgrid_f *frame);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Theadgrid_f *m_frame;
    int m_wheel = 0;
};

class HeadgridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit HeadgridHeader(QWidget *parent);

Q_SIGNALS:
    // The user let go of a section border after dragging it.
    void trackended();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    bool m_resized = false;
};

} // namespace korv
