#pragma once
// Window 21, "Outstanding requests": the operator requests of the libraries of one or many
// servers, answered or cancelled; window 22, "Mounts": the volumes mounted on one server,
// dismounted. Both read the message lines of an ISP query.

#include "display/jtform.h"

#include <QStringList>

class Ttopbar_f;
namespace korv {
class ListBlock;

// A request line: the reply number (from the tenth character up to the first colon) and up to
// 255 characters of message after the colon; a line without a colon: no number, the whole line.
QStringList requestline(const QString &line);
// Lines kept in the list: those that are not ANR8346, ANR8352 or ANS8001.
bool requestkept(const QString &line);
// A mount line as volume, drive, access and status, in the wording of an OS/390 server or of
// the others; a part whose markers are missing is empty. Lines without "mounted": empty list.
QStringList mountline(const QString &line, bool os390);
} // namespace korv

class Trequest_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 21;

    Trequest_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    // "reply <n> <text>" after asking for the text; "reply <n>"; "cancel request <n>".
    void replyask();
    // head + the current row's reply number + tail on the row's server, then a rebuild.
    void rowcommand(const QString &head, const QString &tail);
};

class Tmount_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 22;

    Tmount_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void dismount();
    // Every cell on white, light yellow in the selected row: no banded rows and no shaded
    // sort column.
    int32_t gethgrowcolor(int row, int32_t org) override;
};
