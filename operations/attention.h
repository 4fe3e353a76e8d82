#pragma once
// The collectors' view of what needs attention: the periodic check results of every online
// collector with a go-to and an acknowledge action per result, the attention log, and the I/O
// errors of one server.

#include "display/jtform.h"

#include <QString>
#include <QStringList>

class Ttopbar_f;

namespace korv {

class ListBlock;

// The kind of a check result: its kind text without the first and the last character, as a
// decimal number (0 when it is none), modulo 100.
int checkkind(const QString &text);

// The go-to of a kind: the "Action" text and the window it opens (0: none).
struct CheckAction
{
    QString text;
    int win = 0;
};
CheckAction checkaction(int kind);

} // namespace korv

class Tattention_f : public Tjtform
{
    Q_OBJECT

public:
    Tattention_f(QWidget *owner, bool crosscap = false, int winnum = 176);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void localformshow() override;
    void buildcontent() override;
    void hgactionclick(int col, int row) override;

private:
    QStringList m_keys; // the check keys, by the row's object in column 2
};

class Tattlog_f : public Tjtform
{
    Q_OBJECT

public:
    Tattlog_f(QWidget *owner, bool crosscap = false, int winnum = 184);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
};

class Tioerror_f : public Tjtform
{
    Q_OBJECT

public:
    Tioerror_f(QWidget *owner, bool crosscap = false, int winnum = 175);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
};
