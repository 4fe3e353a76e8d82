/*
 * Shows tool tips as balloons with a pointer, in place of Qt's own. An event filter on the
 * application catches the tool-tip event, finds the text and gives it either to an edit form or to
 * the one shared balloon window. activate measures the text, places the balloon and grabs the
 * screen beneath it; paintEvent then draws from what activate stored.
 */
#include "core/myhint.h"

#include "wire/clock.h"
#include "core/editform.h"
#include "wire/utils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

namespace {

// Height in pixels of the strip above or below the body that is kept for the pointer.
constexpr int kPointerLen = 25;

class HintHandler : public QObject
{
public:
    std::function<bool()> showhints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets Qt handle the event as usual; true ends it, so Qt shows no tip of
        // its own.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const QString hint = widget->toolTip();
        if (hint.isEmpty())
            return false;
        auto *dialog = qobject_cast<Teditform *>(widget->window());
        if (!dialog)
            dialog = qobject_cast<Teditform *>(QApplication::activeWindow());
        // Tested before showhints, so an edit form displays these hints even when hints are
        // switched off.
        if (dialog && hint.startsWith(QLatin1String("#2"))) {
            dialog->display(hint);
            return true;
        }
        const bool key = hint.startsWith(u'#');
        // Only hints given as a key can be switched off; literal texts are shown regardless. The
        // event still ends here, or Qt would show the bare key.
        if (key && showhints && !showhints())
            return true;
        const QString text = key ? korv::helphints().text(hint, u"") : hint;
        korv::hintwindow()->activate(text, static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
};

QPointer<HintHandler> &handler()
{
    // The application owns the handler and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<HintHandler> h;
    return h;
}

} // namespace

Tmyhint::Tmyhint() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("myhint"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

Tmyhint::~Tmyhint() = default;

void Tmyhint::activate(const QString &text, QPoint mouse)
{
    m_text = text;
    const QFontMetrics fm(font());
    // The height is practically unlimited, so only the wrap width shapes the text.
    const QRect measured = fm.boundingRect(QRect(0, 0, korv::kHintWrapWidth, 1 << 20), Qt::TextWordWrap, text);
    QSize size = korv::hintsize(measured.size());
    size.rheight() += 4;
    QScreen *screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const korv::HintPlacement p = korv::placehint(mouse, area, size);
    m_orientation = p.orientation;
    // The screen under the balloon is its background: the corners and the sides of the pointer
    // show what lies beneath, also on a desktop that draws no transparency.
    hide();
    // The balloon is hidden by now, so it does not grab itself. The grab counts from the screen's
    // own corner: on a screen starting at x 1920, a balloon at 2000 is grabbed from 80.
    m_back = screen ? screen->grabWindow(0, p.pos.x() - area.x(), p.pos.y() - area.y(), size.width(),
                                         size.height())
                    : QPixmap();
    setGeometry(QRect(p.pos, size));
    show();
    raise();
    update();
    m_hide = korv::clock().startTicker(this, kHidePauseMs, [this] { hide(); });
}

void Tmyhint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_back.isNull())
        painter.drawPixmap(0, 0, m_back);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool top = m_orientation == korv::kHintTopLeft || m_orientation == korv::kHintTopRight;
    const bool left = m_orientation == korv::kHintTopLeft || m_orientation == korv::kHintBottomLeft;
    const int w = width(), h = height();
    // With a height of 100 the body covers rows 26 to 99 under a top pointer, or 1 to 74 above a
    // bottom one.
    const QRect body = top ? QRect(QPoint(1, kPointerLen + 1), QPoint(w - 1, h - 1))
                           : QRect(QPoint(1, 1), QPoint(w - 1, h - kPointerLen - 1));
    const QColor fill = QColor::fromRgb(fromTColor(kFill));
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    // The pointer's base is 15 pixels wide and its tip lies over the outer end. At a width of 200
    // a right pointer spans 165 to 180, with the tip at 180.
    const int x0 = left ? 20 : w - 35, x1 = left ? 35 : w - 20;
    const int tip = left ? x0 : x1;
    QPolygon pointer;
    // The base lies one pixel inside the body, so that the two shapes overlap and united() gives
    // one outline with no line between them.
    if (top)
        pointer << QPoint(x0, body.top() + 1) << QPoint(x1, body.top() + 1) << QPoint(tip, 0);
    else
        pointer << QPoint(x0, body.bottom() - 1) << QPoint(x1, body.bottom() - 1) << QPoint(tip, h - 1);
    QPainterPath arrow;
    arrow.addPolygon(pointer);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(fill);
    painter.drawPath(path.united(arrow));
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(5, body.top() + 10), QPoint(w - 5, body.bottom())), Qt::TextWordWrap, m_text);
}

namespace korv {

void installhinthandler(std::function<bool()> showhints)
{
    // A later call only replaces the callback; a second filter is not installed. The application
    // object must exist already.
    if (!handler()) {
        handler() = new HintHandler;
        handler()->setParent(qApp);
        qApp->installEventFilter(handler());
    }
    handler()->showhints = std::move(showhints);
}

void removehinthandler()
{
    if (handler()) {
        qApp->removeEventFilter(handler());
        // Deleting clears the QPointer, so installhinthandler can set up a new handler afterwards.
        delete handler().data();
    }
}

Tmyhint *hintwindow()
{
    // Made at first use, and made again if the window was deleted in between.
    static QPointer<Tmyhint> window;
    if (!window)
        window = new Tmyhint;
    return window;
}

} // namespace korv
