#pragma once
// A window whose edit-rule cells may show a value that was not read: a click on such a cell's
// drop button tells why it cannot be changed instead of offering a picker, and nothing is sent.

#include <QString>

namespace korv {

class CellEditRefusal
{
public:
    virtual ~CellEditRefusal() = default;
    // Why cell (col, row) cannot be changed (its value was not read); empty when it can.
    virtual QString celleditrefusal(int col, int row) const = 0;
};

} // namespace korv
