/*
 * Shows the server configuration as a diagram in two scrolling boxes and prints it. One select per
 * object kind fills the graph, and painting, hit testing, details and printing all work from that
 * graph. A click on the left changes the highlighting, a click on the right fetches an object's
 * details, and a double click there opens its edit dialog, whose OK reloads everything. Objects
 * are passed around as indexes into graph.objects, so an index is good only until the graph is
 * rebuilt.
 */
#include "storage/config.h"

#include "core/editform.h"
#include "core/helphints.h"
#include "core/jformos390.h"
#include "core/registry.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/protocol.h"
#include "wire/trace.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace korv::configgraph;

namespace {

constexpr int kLeftWidth = 150;
// 172 pixels. The header places its titles by the same sum, so they stay over the right box if the
// width changes.
constexpr int kLeftScrollWidth = kLeftWidth + 22;

// The silver header: what to click, and the titles over the five columns of the right box.
class ConfigHeader : public QWidget
{
public:
    explicit ConfigHeader(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("header"));
        // Two text lines plus 3 pixels above and below, matching the offset of 3 used when
        // painting.
        setFixedHeight(2 * fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        p.setPen(Qt::black);
        const int line = fontMetrics().height();
        p.drawText(QPoint(4, 3 + fontMetrics().ascent()), QStringLiteral("Click a copygroup to see"));
        p.drawText(QPoint(4, 3 + line + fontMetrics().ascent()), QStringLiteral("its destination   V"));
        // Each title centred over its column of the right box, which starts after the left
        // scroll box and the right one's frame.
        const char *titles[] = {"Disk pool", "Tape pool", "Device class", "Hardware", "Drives"};
        // Columns are 120 apart: the first title spans x 163 to 283, so its centre is at 223, and
        // the second is centred at 343. The header lies outside the scroll areas, so these
        // positions are fixed.
        for (int k = 0; k < 5; ++k)
            p.drawText(QRect(kLeftScrollWidth + 1 + 25 + 120 * k - 35, 3, 120, line), Qt::AlignHCenter,
                       QLatin1String(titles[k]));
    }
};

} // namespace

// --- paint boxes -------------------------------------------------------------------------------

Tconfigbox::Tconfigbox(Tconfig_f *owner, bool left)
    : QWidget(nullptr)
    , m_owner(owner)
    , m_left(left)
{
    setObjectName(left ? QStringLiteral("paintleft") : QStringLiteral("Paintright"));
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Tconfigbox::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    if (m_left)
        paintleft(m_owner->graph, p, event->rect());
    else
        paintright(m_owner->graph, p, event->rect());
}

void Tconfigbox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_left)
        m_owner->clickleft(event->position().toPoint());
    else
        m_owner->clickright(event->position().toPoint());
}

void Tconfigbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt's default handler treats a double click as another press; this override keeps it from
    // running clickleft or clickright a second time.
    if (!m_left && event->button() == Qt::LeftButton)
        m_owner->dblclickright(event->position().toPoint());
}

void Tconfigbox::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_owner->list->pop1)
        m_owner->list->popupat(m_owner->list->pop1, event->globalPos());
}

// --- window ------------------------------------------------------------------------------------

Tconfig_f::Tconfig_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("config_f"));
    setWindowTitle(QStringLiteral("Server configuration"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {}, {}, {}, korv::kNoFrame | korv::kNoSave);
    header = new ConfigHeader(this);
    // The boxes start without a parent widget; setWidget below hands them to their scroll areas,
    // which then own them.
    paintleft = new Tconfigbox(this, true);
    Paintright = new Tconfigbox(this, false);
    scrollleft = new QScrollArea(this);
    scrollleft->setObjectName(QStringLiteral("scrollleft"));
    scrollleft->setWidget(paintleft);
    scrollleft->setFixedWidth(kLeftScrollWidth);
    scrollright = new QScrollArea(this);
    scrollright->setObjectName(QStringLiteral("scrollright"));
    scrollright->setWidget(Paintright);
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(0);
    boxes->addWidget(scrollleft);
    boxes->addWidget(scrollright, 1);
    const int at = list->layout->count() - 1; // before the status line
    list->layout->insertWidget(at, header);
    // The header has just taken position at, so the boxes go one further, still above the status
    // line, and get the stretch.
    list->layout->insertLayout(at + 1, boxes, 1);

    // A child of the right box, so it scrolls with the diagram and can be placed directly in the
    // coordinates of the object rectangles.
    detail = new QListWidget(Paintright);
    detail->setObjectName(QStringLiteral("detail"));
    detail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detail->setFrameShape(QFrame::Box);
    // Mouse presses in a list arrive at its viewport, not at the list widget itself.
    detail->viewport()->installEventFilter(this);
    detail->hide();
    paintleft->resize(graph.leftsize());
    Paintright->resize(graph.rightsize());
    resize(820, 600);
    Loaded();
}

void Tconfig_f::buildcontent()
{
    korv::BuildScope scope(*this);
    detail->hide();
    const bool os390 = targetos390(*this);
    Replies replies;
    for (int kind = 0; kind < kKindCount; ++kind) {
        const QString select = selecttext(kind, os390);
        if (select.isEmpty())
            continue;
        plat::StringGrid g;
        const korv::RequestResult r =
            list->report(scope, mydocmd(u's', select, {}, {}, {}, korv::Receiver::of(g)));
        if (debuglogon())
            tracegrid(QStringLiteral("grid-%1").arg(kind), g);
        // A failed request adds no rows, and the other kinds are still drawn. Both limits count: a
        // count of 5 with 3 grid rows gives 3.
        for (int i = 0; r.rc == 0 && i < r.count && i < g.rowCount(); ++i)
            replies.rows[size_t(kind)].append(g.rowCells(i));
    }
    // Replaced in one step after all kinds are read; until then the boxes paint from the previous
    // graph.
    graph = build(replies);
    paintleft->resize(graph.leftsize());
    Paintright->resize(graph.rightsize());
    paintleft->update();
    Paintright->update();
    list->show();
}

void Tconfig_f::clickleft(QPoint pos)
{
    if (busy() || !highlight(graph, hitmarker(graph, pos)))
        return;
    paintleft->update();
    Paintright->update();
}

void Tconfig_f::clickright(QPoint pos)
{
    if (busy())
        return;
    detail->hide();
    detail->clear();
    detail->setGeometry(10, 20, 40, 20);
    detail->show();
    const int obj = hitright(graph, pos);
    if (obj < 0)
        return;
    QString error;
    const QString command = detailcommand(graph, obj, &error);
    // An empty command ends the click; a message appears only if detailcommand gave a reason.
    if (command.isEmpty()) {
        if (!error.isEmpty())
            plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    // The whole reply, however long.
    QByteArray reply;
    // Details that could not be read are told, and no empty detail is shown for them.
    if (const korv::RequestResult r = mydocmd(u'X', QStringLiteral("B"), command, {}, {},
                                              korv::Receiver::of(reply, proto::kMaxReplyLen));
        !r.complete()) {
        tellreadfailure(r);
        return;
    }
    const QStringList lines = korv::detaillines(plat::cp1252::decode(reply));
    const QColor colour = detailcolour(graph.objects[size_t(obj)].kind);
    QPalette pal = detail->palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Text, Qt::black);
    detail->setPalette(pal);
    int widest = 0;
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(line, detail);
        item->setBackground(colour);
        item->setForeground(Qt::black);
        widest = std::max(widest, detail->fontMetrics().horizontalAdvance(line));
    }
    const QRect box = graph.objects[size_t(obj)].rect;
    const int width = widest + 15;
    // An empty reply has no row to measure, so the font height stands in and the panel is one line
    // high.
    const int itemheight = lines.isEmpty() ? detail->fontMetrics().height() : detail->sizeHintForRow(0);
    const int n = int(lines.size());
    // Up to 12 lines the panel grows with the text; beyond that it stays fixed and the list
    // scrolls. With 16 pixel rows, 3 lines give 51, 12 give 204, and 13 or more also 204.
    const int height = n < 13 ? (itemheight + 1) * std::max(1, n) : 12 * itemheight + 12;
    const int right = box.x() + box.width();
    // The panel is aligned to the object's right edge if it fits to the left of it, otherwise it
    // starts at the object's left edge. For an object from 200 to 290, a width of 150 starts at
    // 140 and a width of 400 at 200. The left margin is at least 5.
    int left = width < right ? right - width : box.x();
    left = std::max(5, left);
    detail->setGeometry(left, box.y() + box.height(), width, height);
}

void Tconfig_f::dblclickright(QPoint pos)
{
    if (busy())
        return;
    const int obj = hitright(graph, pos);
    // obj is negative on a miss, so editdialog must answer that with an empty name; the index into
    // graph.objects further down relies on it.
    const QString cls = editdialog(graph, obj);
    if (cls.isEmpty())
        return;
    const auto create = korv::dialogcreator(cls);
    if (!create)
        return;
    // The first press of the double click has already gone through clickright and may have opened
    // the panel.
    detail->hide();
    // A changed next pool or device class changes the diagram.
    if (rundialog(create(this), graph.objects[size_t(obj)].ident) == kDialogOk)
        updatecontent();
}

bool Tconfig_f::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == detail->viewport() && event->type() == QEvent::MouseButtonPress) {
        detail->hide();
        // The press is used up here, so it closes the panel without selecting a line.
        return true;
    }
    return Tjtform::eventFilter(watched, event);
}

void Tconfig_f::print()
{
    PrintPage page;
    page.width = pagewidthdots();
    page.height = pageheightdots();
    page.top = getypos();
    page.xyratio = xyratio();
    // The height of a short sample text serves as the line height for the plan.
    page.textheight = int(printcanvas->wrappedheight(page.width, QStringLiteral("MM")));
    const PrintPlan plan = printplan(graph, page);
    printcanvas->setPen(QPen(Qt::black, 3));
    for (const PrintLine &l : plan.lines)
        printcanvas->drawLine(l.from, l.to);
    for (const PrintBox &b : plan.boxes) {
        const Object &o = graph.objects[size_t(b.obj)];
        // An empty picture rectangle means the box is printed with its caption alone.
        if (!b.picture.isEmpty())
            printcanvas->drawImage(b.picture, boxpicture(o.image, false));
        printcanvas->drawText(b.caption, Qt::AlignHCenter | Qt::AlignVCenter, o.ident);
    }
}
