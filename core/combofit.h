#pragma once
// Drop-downs that show their items whole. A combo box measures its items once, and not at all
// when it was asked for its size before they came: squeezed by a narrow window it then cuts
// them ("21:0", "December-202"). The windows and dialogs fit every drop-down they hold as they
// are first shown, and again whenever its items change.

#include <functional>

class QAbstractItemModel;
class QComboBox;
class QWidget;

namespace korv {

// Runs fit once after the changes of model's items that come in one go (items added one by
// one), for as long as view lives: drop-downs and lists (core/listfit.h) follow their items so.
void refitonchange(QWidget *view, const QAbstractItemModel *model, const std::function<void()> &fit);
// The same as a function to connect to other changes of view.
std::function<void()> queuedfit(QWidget *view, const std::function<void()> &fit);

// Average characters of its font a drop-down is widened for at most.
inline constexpr int kComboFitChars = 50;

// The width combo needs to show its widest item whole in the style's text field, at most
// kComboFitChars average characters of its text.
int combofitwidth(const QComboBox *combo);
// Keeps every drop-down inside window at least combofitwidth wide, now and after every change
// of its items; a drop-down of a fixed width keeps it, a larger minimum stays.
void fitcombos(QWidget *window);

} // namespace korv
