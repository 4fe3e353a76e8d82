#pragma once
// "Server configuration" (window 30): one server's storage hierarchy as a diagram. On the left
// the active management classes with markers for their backup and archive copy groups; on the
// right, in five columns, disk pools, sequential pools, device classes, the hardware behind the
// device classes and the drives. A marker click highlights the path its data takes, a click on
// a box shows the server's detail of that object, a double click on a pool opens its update
// dialog, and the diagram prints on one page. The objects belong to the window, so two
// diagrams open side by side keep their own.

#include "display/jtform.h"
#include "storage/configgraph.h"

class QListWidget;
class QScrollArea;
class Tconfig_f;
namespace korv {
class ListBlock;
}

// One of the two paint boxes; it paints only what lies in the area to repaint.
class Tconfigbox : public QWidget
{
    Q_OBJECT

public:
    Tconfigbox(Tconfig_f *owner, bool left);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Tconfig_f *m_owner;
    bool m_left;
};

class Tconfig_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 30;
    Tconfig_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QWidget *header = nullptr;
    QScrollArea *scrollleft = nullptr;
    QScrollArea *scrollright = nullptr;
    Tconfigbox *paintleft = nullptr;
    Tconfigbox *Paintright = nullptr;
    QListWidget *detail = nullptr;
    korv::configgraph::Graph graph;

    void buildcontent() override;
    void print() override;
    // A click on the left box: a marker highlights its path.
    void clickleft(QPoint pos);
    // A click on the right box: the detail of the object there, or the small empty list.
    void clickright(QPoint pos);
    // A double click on the right box: the update dialog of the pool there.
    void dblclickright(QPoint pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
