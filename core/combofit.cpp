#include "core/combofit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace korv {

namespace {

// The minimum width a drop-down had before it was first fitted, and a refit under way.
constexpr char kOwnMinimum[] = "korvownminimum";
constexpr char kRefitting[] = "korvrefitting";

void fitone(QComboBox *combo)
{
    // A drop-down of a fixed width keeps it.
    const int own = combo->property(kOwnMinimum).toInt();
    if (combo->maximumWidth() < QWIDGETSIZE_MAX && combo->maximumWidth() == own)
        return;
    combo->setMinimumWidth(std::min(std::max(own, combofitwidth(combo)), combo->maximumWidth()));
}

} // namespace

int combofitwidth(const QComboBox *combo)
{
    const QFontMetrics fm = combo->fontMetrics();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        int w = fm.horizontalAdvance(combo->itemText(i));
        if (!combo->itemIcon(i).isNull())
            w += combo->iconSize().width() + 4;
        widest = std::max(widest, w);
    }
    widest = std::min(widest, kComboFitChars * fm.averageCharWidth());
    // What the style draws around its text field (frame and arrow), measured on a wide box, and
    // two pixels on either side of the text inside the field. A style sheet that gives the box
    // a border draws the box and its arrow itself but leaves the text to the application's
    // style, which keeps its own field: the text gets the narrower of the two.
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    constexpr int probe = 1000;
    opt.rect = QRect(0, 0, probe, std::max(combo->height(), fm.height() + 8));
    int around = 0;
    for (const QStyle *style : {combo->style(), QApplication::style()})
        around = std::max(
            around, probe - style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width());
    return widest + around + 4;
}

std::function<void()> queuedfit(QWidget *view, const std::function<void()> &fit)
{
    return [view, fit] {
        if (view->property(kRefitting).toBool())
            return;
        view->setProperty(kRefitting, true);
        QMetaObject::invokeMethod(
            view,
            [view, fit] {
                view->setProperty(kRefitting, false);
                fit();
            },
            Qt::QueuedConnection);
    };
}

void refitonchange(QWidget *view, const QAbstractItemModel *model, const std::function<void()> &fit)
{
    const std::function<void()> refit = queuedfit(view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, refit);
}

void fitcombos(QWidget *window)
{
    for (QComboBox *combo : window->findChildren<QComboBox *>()) {
        if (!combo->property(kOwnMinimum).isValid()) {
            combo->setProperty(kOwnMinimum, combo->minimumWidth());
            refitonchange(combo, combo->model(), [combo] { fitone(combo); });
        }
        fitone(combo);
    }
}

} // namespace korv
