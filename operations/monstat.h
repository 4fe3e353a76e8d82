#pragma once
// The entries of the ISP server's status monitor that are active and not normal.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Tmonstat_f : public Tjtform
{
    Q_OBJECT

public:
    Tmonstat_f(QWidget *owner, bool crosscap = false, int winnum = 118);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
};
