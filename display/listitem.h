#pragma once
// The look of list boxes that show rows like the grids (server group members, collocation group
// nodes): odd items on white, even ones on the alternate-row grey, the selected items on the
// selection yellow, the text black.

class QListWidget;

namespace korv {
void stylegrouplist(QListWidget *list);
} // namespace korv
