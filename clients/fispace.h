#pragma once
// Window 150, "Filespaces": the file spaces of the client nodes of one or many servers (the
// server's own file space 888 left out); their data deleted by type on each row's server, moved
// to another pool, their file counts queried, and their names edited in place.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Tfispace_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 150;
    Tfispace_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    // Asks question, then runs "del fi <node> <id>[ typeparm] namet=fsid" on every selected row's
    // server; message on the top bar and a rebuild once all have ended.
    void deleteClick(const QString &question, const QString &typeparm, const QString &message);
    void movedataClick();
    void fscountClick();
};
