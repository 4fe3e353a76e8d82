#pragma once
// Window 18, "Restore sessions": the restartable restores of one or many servers, each
// cancelled as a restore or as a session on its row's server.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Trestores_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 18;
    Trestores_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    // "<verb> <session>" for the current row on its server, then a rebuild.
    void cancelClick(const QString &verb);
};
