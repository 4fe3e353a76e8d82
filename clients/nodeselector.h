#pragma once
// The node selector: a modal check list of the nodes of one policy domain of one server.

#include "core/getsellist.h"

class Tnodeselector_f : public Tgetsellist_f
{
public:
    explicit Tnodeselector_f(QWidget *owner = nullptr);

    // Fills the list, every node unticked: the nodes of domain on server of collector in name
    // order, or every node of the server when domain is empty. False when the domain cannot be
    // sent or the server did not answer.
    bool fill(const QString &server, int collector, const QString &domain);
};

namespace korv {

// Shows the selector for the nodes of domain on server of collector. True, with result the
// ticked nodes joined by "," (no comma at the end), when OK was pressed with at least one node
// ticked; false, result untouched, on Cancel or with nothing ticked.
bool selectnodes(QWidget *owner, const QString &server, int collector, const QString &domain,
                 QString &result);

} // namespace korv
