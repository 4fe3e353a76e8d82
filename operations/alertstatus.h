#pragma once
// The message alerts of the ISP server's status monitor; their state, assignee, resolver and
// remark are changed in place.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Talertstatus_f : public Tjtform
{
    Q_OBJECT

public:
    Talertstatus_f(QWidget *owner, bool crosscap = false, int winnum = 119);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
};
