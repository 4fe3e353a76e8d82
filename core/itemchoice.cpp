#include "core/itemchoice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

namespace korv {

namespace {

// Tells whether a key is down on the view it watches.
class KeyWatch : public QObject
{
public:
    explicit KeyWatch(QAbstractItemView *view)
        : QObject(view)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_key = true;
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            m_key = false;
        return false;
    }

    bool m_key = false;
};

// Tells the choice of a click, and of a key that moved the current item: a move while a key is
// down is the user's, any other one the code's.
class ChoiceWatch : public KeyWatch
{
public:
    ChoiceWatch(QAbstractItemView *view, std::function<void(const QModelIndex &)> choose)
        : KeyWatch(view)
        , m_choose(std::move(choose))
    {
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &at) { m_choose(at); });
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &now) {
                    if (!m_key || !now.isValid())
                        return;
                    // What the choice does (a refill that sets the current item) is not a key's.
                    m_key = false;
                    m_choose(now);
                });
    }

private:
    std::function<void(const QModelIndex &)> m_choose;
};

// Opens on a click, and on an activation while a key is down: the mouse's activations come
// with a click already counted.
class OpenWatch : public KeyWatch
{
public:
    OpenWatch(QAbstractItemView *view, std::function<void(const QModelIndex &)> open)
        : KeyWatch(view)
        , m_open(std::move(open))
    {
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &at) { m_open(at); });
        connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex &at) {
            if (m_key)
                m_open(at);
        });
    }

private:
    std::function<void(const QModelIndex &)> m_open;
};

} // namespace

void onopen(QAbstractItemView *view, std::function<void(const QModelIndex &)> open)
{
    new OpenWatch(view, std::move(open));
}

void onchoice(QAbstractItemView *view, std::function<void(const QModelIndex &)> choose)
{
    new ChoiceWatch(view, std::move(choose));
}

} // namespace korv
