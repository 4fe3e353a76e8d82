/*
 * Lays out and paints the picture of the vaulting cycle. vaultdrawing() turns a VaultDrawInput
 * into boxes and arrows with fixed places, and VaultDrawingView stores that result and paints it
 * without knowing what the boxes mean. The Show and Print buttons are real child widgets; place()
 * matches them to boxes by id and moves them whenever a drawing is set or a pair is attached. The
 * two calls can therefore come in either order.
 */
#include "storage/vaultdrawing.h"

#include "wire/vaultrecs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace korv {
namespace {

// The cycle runs clockwise round a square: the library top left, the checkout log top right,
// the logical vault bottom right, the volumes to be returned bottom left.
constexpr int kBoxW = 170, kBoxH = 70, kLeft = 10, kTop = 10, kRight = 370, kBottom = 160;
// This comes to 370 + 170 + 10 = 550 wide and 160 + 70 + 10 = 240 high, a margin of 10 on each
// side.
constexpr int kWidth = kRight + kBoxW + 10, kHeight = kBottom + kBoxH + 10;
constexpr uint32_t kIdle = 0x000000, kRunning = 0x008000;

// The buttons fill the width as 10 + 70 + 10 + 70 + 10 = 170. Without buttons both rectangles stay
// empty, which place() takes as the sign to hide them.
VaultDrawBox box(const char *id, int x, int y, const QString &caption, uint32_t fill, bool buttons)
{
    VaultDrawBox b;
    b.id = QLatin1String(id);
    b.rect = QRect(x, y, kBoxW, kBoxH);
    b.lines = QStringList{caption};
    b.fill = fill;
    if (buttons) {
        b.show = QRect(x + 10, y + 40, 70, 24);
        b.print = QRect(x + 90, y + 40, 70, 24);
    }
    return b;
}

// The line follows tail and head alone; from and to name the boxes but do not place anything, so
// both must be kept in step by the caller.
VaultDrawArrow arrow(const char *id, const char *from, const char *to, QPoint tail, QPoint head, QRect text,
                     Qt::Alignment align, QStringList lines, bool running)
{
    VaultDrawArrow a;
    a.id = QLatin1String(id);
    a.from = QLatin1String(from);
    a.to = QLatin1String(to);
    a.tail = tail;
    a.head = head;
    a.textrect = text;
    a.align = align;
    a.lines = std::move(lines);
    a.running = running;
    a.colour = running ? kRunning : kIdle;
    return a;
}

} // namespace

VaultDrawing vaultdrawing(const VaultDrawInput &in)
{
    VaultDrawing d;
    d.size = QSize(kWidth, kHeight);
    // The lists take the colours of their pages in the vaulting window.
    VaultDrawBox library = box("library", kLeft, kTop, QStringLiteral("Library"), 0xE0E0E0, false);
    if (!in.libraries.isEmpty())
        library.lines.append(in.libraries.join(QStringLiteral(", ")));
    VaultDrawBox vault = box("vault", kRight, kBottom, QStringLiteral("Logical vault"), 0xCCFFCC, in.buttons);
    if (!in.defaultvault.isEmpty())
        vault.lines.append(QStringLiteral("Default vault: ") + in.defaultvault);
    d.boxes = {
        library, box("checkoutlog", kRight, kTop, QStringLiteral("Checkout log"), 0xFFFFCC, in.buttons),
        vault,
        box("returned", kLeft, kBottom, QStringLiteral("Volumes to be returned"), 0x80FFDD, in.buttons)};

    // The middles come to y 45 and 195 for the rows and x 95 and 455 for the columns.
    const int midTop = kTop + kBoxH / 2;       // the top row's arrow
    const int midBottom = kBottom + kBoxH / 2; // the bottom row's arrow
    const int leftX = kLeft + kBoxW / 2;       // the left column's arrow
    const int rightX = kRight + kBoxW / 2;     // the right column's arrow
    // The free band between the rows runs from y 80 to 160; the two upright arrows span it.
    const int gapTop = kTop + kBoxH, gapBottom = kBottom;
    // Each text keeps beside its line: the one for "tovault" starts at x 250 and is 195 wide, so
    // it ends 10 short of the line at 455. The two middle steps have no running state and pass
    // false.
    d.arrows = {
        arrow("checkout", "library", "checkoutlog", {kLeft + kBoxW, midTop}, {kRight, midTop},
              QRect(kLeft + kBoxW, midTop - 26, kRight - kLeft - kBoxW, 22), Qt::AlignCenter,
              {QStringLiteral("Volumes are checked out")}, in.checkoutRunning),
        arrow("tovault", "checkoutlog", "vault", {rightX, gapTop}, {rightX, gapBottom},
              QRect(rightX - 205, gapTop + 10, 195, gapBottom - gapTop - 20),
              Qt::AlignRight | Qt::AlignVCenter, {QStringLiteral("Volumes are moved to the vault")}, false),
        arrow("release", "vault", "returned", {kRight, midBottom}, {kLeft + kBoxW, midBottom},
              QRect(kLeft + kBoxW, midBottom - 40, kRight - kLeft - kBoxW, 36), Qt::AlignCenter,
              {QStringLiteral("Volumes are released from"), QStringLiteral("the offsite status")}, false),
        arrow("checkin", "returned", "library", {leftX, gapBottom}, {leftX, gapTop},
              QRect(leftX + 10, gapTop + 10, 130, gapBottom - gapTop - 20), Qt::AlignLeft | Qt::AlignVCenter,
              {QStringLiteral("Volumes are checked"), QStringLiteral("into the library")}, in.checkinRunning),
    };
    return d;
}

// Library entries count from 1. One that is in use but has no name is left out, and the buttons
// and running flags stay false for the caller to set.
VaultDrawInput vaultdrawinput(const tvaultrec &rec, const tvaultctrl &vaults, int defaultvault)
{
    VaultDrawInput in;
    for (int k = 1; k <= tvaultrec::libCount; ++k)
        if (rec.libInUse(k) && !rec.libName(k).isEmpty())
            in.libraries.append(rec.libName(k));
    if (vaults.inuse(defaultvault))
        in.defaultvault = vaults.name(defaultvault);
    return in;
}

} // namespace korv

VaultDrawingView::VaultDrawingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vaultdrawing"));
    setDrawing(korv::vaultdrawing({}));
}

void VaultDrawingView::setDrawing(const korv::VaultDrawing &d)
{
    // The size hints come from the drawing, so the layout has to be told of a new size; a repaint
    // alone is enough for a change of colour.
    const bool resized = d.size != m_drawing.size;
    m_drawing = d;
    if (resized)
        updateGeometry();
    place();
    update();
}

void VaultDrawingView::attach(const QString &boxid, QPushButton *show, QPushButton *print)
{
    // Changing a widget's parent hides it in Qt; place() shows it again if the box has room for
    // it.
    show->setParent(this);
    print->setParent(this);
    m_buttons.append({boxid, show, print});
    place();
}

// Buttons whose box id is not in the drawing keep their place and visibility.
void VaultDrawingView::place()
{
    for (const Attached &a : m_buttons)
        for (const korv::VaultDrawBox &b : m_drawing.boxes)
            if (b.id == a.box) {
                a.show->setGeometry(b.show);
                a.print->setGeometry(b.print);
                a.show->setVisible(!b.show.isEmpty());
                a.print->setVisible(!b.print.isEmpty());
            }
}

void VaultDrawingView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    const int lineh = fontMetrics().height() + 2;
    for (const korv::VaultDrawBox &b : m_drawing.boxes) {
        p.setPen(Qt::black);
        p.setBrush(QColor::fromRgb(QRgb(b.fill)));
        // A one pixel outline reaches one pixel past the rectangle's width and height, hence the
        // -1.
        p.drawRect(b.rect.adjusted(0, 0, -1, -1));
        for (int i = 0; i < b.lines.size(); ++i) {
            p.setFont(i == 0 ? bold : plain);
            // With a lineh of 18 the second line runs from 22 to 40 below the box top, right where
            // the buttons begin.
            const QRect r(b.rect.left() + 4, b.rect.top() + 4 + i * lineh, b.rect.width() - 8, lineh);
            // The text is measured in the font set just above, as the bold caption is wider than
            // plain text.
            p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(b.lines[i], Qt::ElideRight, r.width()));
        }
    }
    p.setFont(plain);
    for (const korv::VaultDrawArrow &a : m_drawing.arrows) {
        const QColor c = QColor::fromRgb(QRgb(a.colour));
        p.setPen(QPen(c, a.running ? 3 : 1));
        p.drawLine(a.tail, a.head);
        // The head: a filled triangle pointing along the line.
        QLineF back(a.head, a.tail);
        back.setLength(10);
        // The line back starts at the head and is cut to 10, so its end is the middle of the
        // triangle's base; side gives half the base. For a head at (370, 45) and a tail at (180,
        // 45) the base corners are (360, 50) and (360, 40).
        QLineF side = back.normalVector();
        side.setLength(5);
        const QPointF base = back.p2();
        const QPointF off = side.p2() - side.p1();
        QPainterPath tri;
        tri.moveTo(a.head);
        tri.lineTo(base + off);
        tri.lineTo(base - off);
        tri.closeSubpath();
        // Back to a thin pen, or the head of a running arrow would get the wide outline too.
        p.setPen(c);
        p.setBrush(c);
        p.drawPath(tri);
        p.drawText(a.textrect, a.align.toInt(), a.lines.join(QLatin1Char('\n')));
    }
}
