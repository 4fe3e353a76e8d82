#include "core/winframe.h"

#include "core/winplace.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace korv {

QMargins windowframe(const QWidget *self)
{
    if (self->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // The window's own, when its platform knows it before the window is mapped.
    if (self->frameGeometry() != self->geometry()) {
        const QRect f = self->frameGeometry(), g = self->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                        f.bottom() - g.bottom());
    }
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || w->isMinimized() || w->isFullScreen())
            continue;
        const QRect f = w->frameGeometry(), g = w->geometry();
        if (f != g)
            return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                            f.bottom() - g.bottom());
    }
    return {};
}

namespace {

QScrollArea *scroller(QWidget *parent)
{
    auto *s = new QScrollArea(parent);
    s->setObjectName(QStringLiteral("fitscroll"));
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    // Shown with the window at once, so that the first size already counts what it holds.
    s->show();
    return s;
}

} // namespace

void fitwithin(QWidget *window, QSize room)
{
    QLayout *top = window->layout();
    if (!top)
        return;
    const auto over = [&](QSize m) { return m.width() > room.width() || m.height() > room.height(); };
    if (over(top->totalMinimumSize())) {
        const bool tall = top->totalMinimumSize().height() > room.height();
        QWidget *largest = nullptr;
        int most = 0;
        for (int i = 0; i < top->count(); ++i) {
            QLayoutItem *item = top->itemAt(i);
            QWidget *w = item->widget();
            if (!w || w->isHidden() || qobject_cast<QAbstractScrollArea *>(w))
                continue;
            const int m = tall ? item->minimumSize().height() : item->minimumSize().width();
            if (m > most) {
                most = m;
                largest = w;
            }
        }
        if (largest) {
            QScrollArea *s = scroller(window);
            delete top->replaceWidget(largest, s);
            s->setWidget(largest);
        }
    }
    if (over(top->totalMinimumSize())) {
        // The layout moves to the scrolled widget, and its widgets with it.
        auto *inner = new QWidget;
        inner->setLayout(top);
        QScrollArea *s = scroller(window);
        s->setWidget(inner);
        auto *outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(s);
    }
    window->layout()->activate();
    // A minimum the window set itself.
    if (over(window->minimumSize()))
        window->setMinimumSize(window->minimumSize().boundedTo(room));
}

namespace {

// Every layout of window measures its widgets anew: the sizes its items keep are dropped and
// each layout is invalidated, so that a changed minimum reaches the top at once, not only once
// the posted layout requests have run.
void remeasure(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window)
            w->updateGeometry();
    for (QLayout *l : window->findChildren<QLayout *>())
        l->invalidate();
    if (window->layout())
        window->layout()->invalidate();
}

} // namespace

QSize unscrolledneed(QWidget *window)
{
    QLayout *top = window->layout();
    if (!top)
        return window->size();
    std::vector<std::pair<QPointer<QScrollArea>, QSize>> panels;
    for (QScrollArea *s : window->findChildren<QScrollArea *>()) {
        const QWidget *content = s->widget();
        if (s->window() != window || !content || !s->widgetResizable())
            continue;
        QSize want = content->minimumSizeHint().expandedTo(content->minimumSize()) +
                     QSize(2 * s->frameWidth(), 2 * s->frameWidth());
        // Where the panel is kept lower than its content, a scroll bar stands beside it.
        if (s->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            want.rwidth() += s->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, s);
        panels.emplace_back(s, s->minimumSize());
        s->setMinimumSize(s->minimumSize().expandedTo(want).boundedTo(s->maximumSize()));
    }
    std::vector<QPointer<QTabBar>> bars;
    for (QTabBar *b : window->findChildren<QTabBar *>())
        if (b->window() == window && b->usesScrollButtons()) {
            b->setUsesScrollButtons(false);
            bars.emplace_back(b);
        }
    remeasure(window);
    const QSize need = top->totalMinimumSize();
    for (const auto &[s, least] : panels)
        if (s)
            s->setMinimumSize(least);
    for (const QPointer<QTabBar> &b : bars)
        if (b)
            b->setUsesScrollButtons(true);
    remeasure(window);
    return need;
}

namespace {

class ColumnScroll : public QScrollArea
{
public:
    explicit ColumnScroll(QWidget *parent)
        : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar always stands beside the content: a content whose height depends on its
        // width is laid out for the room without the bar, and a bar that appeared later would
        // cover its right edge.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    QSize minimumSizeHint() const override
    {
        return besidebar(QScrollArea::minimumSizeHint(), &QWidget::minimumSizeHint);
    }
    QSize sizeHint() const override { return besidebar(QScrollArea::sizeHint(), &QWidget::sizeHint); }

protected:
    // The content's least size changed (its own layout tells it first): the layout around the
    // panel measures the panel anew.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }

    // The content asks its parent, the viewport, to lay out again when its least size changed.
    bool viewportEvent(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::viewportEvent(e);
    }

private:
    // At least as wide as the content's hint with the frame and the vertical scroll bar.
    QSize besidebar(QSize own, QSize (QWidget::*hint)() const) const
    {
        if (const QWidget *content = widget()) {
            const int width = std::max((content->*hint)().width(), content->minimumWidth());
            own.setWidth(
                std::max(own.width(), width + 2 * frameWidth() +
                                          style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
        }
        return own;
    }
};

} // namespace

QScrollArea *columnscroll(QWidget *parent)
{
    return new ColumnScroll(parent);
}

void centreover(QWidget *window, const QWidget *owner)
{
    const QWidget *top = owner ? owner->window() : nullptr;
    const QScreen *screen = top && top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect r = placeover(top && top->isVisible() ? top->frameGeometry() : area, window->size(),
                              windowframe(window), area);
    window->resize(r.size());
    window->move(r.topLeft());
}

void keepon(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || window->isMaximized() || window->isMinimized() || window->isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowframe(window);
    const QRect r =
        placeover(QRect(window->pos(), window->size().grownBy(frame)), window->size(), frame, area);
    window->resize(r.size());
    window->move(r.topLeft());
}

void showover(QWidget *window, const QWidget *owner)
{
    const bool placing = !window->isVisible();
    if (placing)
        centreover(window, owner);
    window->show();
    // Once shown, the frame around it is known: placed again with it.
    if (placing)
        centreover(window, owner);
    window->raise();
}

} // namespace korv
