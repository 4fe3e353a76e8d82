#include "core/itemchoice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

namespace korv {

namespace {

// Tells the choice of a click, and of a key that moved the current item: a move while a key is
// down is the user's, any other one the code's.
class ChoiceWatch : public QObject
{
public:
    ChoiceWatch(QAbstractItemView *view, std::function<void(const QModelIndex &)> choose)
        : QObject(view)
        , m_choose(std::move(choose))
    {
        view->installEventFilter(this);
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

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_key = true;
        else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
            m_key = false;
        return false;
    }

private:
    std::function<void(const QModelIndex &)> m_choose;
    bool m_key = false;
};

} // namespace

void onchoice(QAbstractItemView *view, std::function<void(const QModelIndex &)> choose)
{
    new ChoiceWatch(view, std::move(choose));
}

} // namespace korv
