#pragma once
// Window 196, "Node comments overview": every node comment the collectors keep, with their
// text wrapped, to delete or edit.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Tnodecoms_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 196;

    Tnodecoms_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    // True when the selected comment was deleted; a failure is told.
    bool deleteClick();
    void editClick();
};
