#pragma once
// Window 9, "Sessions running": the sessions of one or many servers, cancelled row by row on
// each row's server, and the server's sessions disabled and enabled by kind.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Tsessions_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 9;
    Tsessions_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    void cancelClick();
    // "disable sessions[ kind]" or "enable sessions[ kind]" on the current row's server;
    // disabling asks first.
    void accessClick(bool enable, const QString &kind, const QString &done);
};
