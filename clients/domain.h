#pragma once
// Window 90, "Domains": the policy domains of one or many servers with their active policy
// set, default management class, node count and retention values; domains are copied,
// defined, deleted and updated.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Tdomain_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 90;

    Tdomain_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    // The domain of the selected row; empty without one.
    QString domain() const;
    void copydomClick();
    void defdomClick();
    void deldomClick();
    void upddomClick();
};
