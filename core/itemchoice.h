#pragma once
// A list or grid whose click shows something (a group's members, a machine's details, a
// schedule's status) shows the same when the user moves its current item with the keyboard; one
// whose click opens something opens it on Enter too.

#include <QModelIndex>

#include <functional>

class QAbstractItemView;

namespace korv {

// Runs choose with the item on a click on an item of view and on a move of view's current item
// by a key, not on a current item the code sets. view has its model.
void onchoice(QAbstractItemView *view, std::function<void(const QModelIndex &)> choose);

// Runs open with the item on a click on an item of view and on its activation by a key (Enter),
// once for each: the activation a double click or the style's single click adds to the click is
// not a second one.
void onopen(QAbstractItemView *view, std::function<void(const QModelIndex &)> open);

} // namespace korv
