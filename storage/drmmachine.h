#pragma once
// "DRM machine definitions" (window 159): the DRM machines of a server with their details,
// characteristics and recovery instructions, the recovery media, and the associations of
// machines with nodes and media; and the define and update dialogs of machines and media.

#include "core/dialogblock.h"
#include "display/jtform.h"

#include <QString>
#include <QStringList>

#include <array>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korv::drmmachine {

// A detail text as shown: every line trimmed, empty lines and lines holding "ANS800" left out.
QString cleandetail(const QString &text);

// The commands that store a memo: line n of the memo (counting empty lines, which are not
// stored) as "in ma <machine> <n> <keyword>=<line quoted>". A line that cannot be sent gives
// an error naming it, and no commands.
struct MemoCommands
{
    QStringList commands;
    QList<int> numbers; // the memo line of each command
    QString error;
};
MemoCommands memoinserts(const QString &machine, const QString &keyword, const QStringList &lines);

} // namespace korv::drmmachine

class Tdrmmachine_f : public Tjtform
{
    Q_OBJECT

public:
    Tdrmmachine_f(QWidget *owner, bool crosscap = false, int winnum = 159);
    static constexpr int kWinnum = 159;

    QListWidget *machlist = nullptr;
    QListWidget *medialist = nullptr;
    QPlainTextEdit *machdetail = nullptr;
    QPlainTextEdit *machchar = nullptr;
    QPlainTextEdit *machinstr = nullptr;
    QPlainTextEdit *mediadetail = nullptr;
    QPushButton *charedit = nullptr;
    QPushButton *charsave = nullptr;
    QPushButton *instredit = nullptr;
    QPushButton *instrsave = nullptr;
    QString curmach;

    void buildcontent() override;
    // A click in the machine list: a memo being edited is saved or dropped as the user
    // answers (or kept, with the machine it belongs to), then the chosen machine is shown.
    void machineclicked();
    void showmachine();
    void showmedia();
    // Edit and Save of the characteristics (chars true) or the recovery instructions. A memo
    // whose lines could not be read is neither edited nor stored: its Edit stays disabled.
    void editmemo(bool chars);
    // Stores the memo; false when a line failed (the memo then stays in edit mode).
    bool savememo(bool chars);
    void cancelmemo(bool chars);

    void defmachine();
    void updmachine();
    void delmachine();
    void nodeassoc(bool define);
    void defmediaassoc();
    void delmediaassoc();
    void defmedia();
    void updmedia();
    void delmedia();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fills a memo from its select, one row a line; false (the memo says what could not be
    // read) when the select failed.
    bool fillmemo(QPlainTextEdit *memo, const QString &what, const QString &select);
    // Refills the memo of curmach and enables its Edit when its lines were read.
    void showmemo(bool chars);
    void filllist(QListWidget *list, const QString &select);
    QString detail(const QString &query);
    void endedit(bool chars);
    bool editing(bool chars) const;
    // Asks what becomes of a memo being edited before another machine is shown: saved (true
    // once stored), dropped (true) or kept (false).
    bool leaveedit();
    // Whether the characteristics (index 0) and instructions (1) of curmach were read.
    std::array<bool, 2> m_memoread{};
};

// The machine and recovery media dialogs: one block, the define or update table of each.
class Tdrmobjdlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tdrmobjdlg_f(QWidget *owner, const korv::DialogSpec &spec);

protected:
    void filled() override;
    QString command() const override;
};

class Tdefmachine_f : public Tdrmobjdlg_f
{
    Q_OBJECT
public:
    explicit Tdefmachine_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
class Tupdmachine_f : public Tdrmobjdlg_f
{
    Q_OBJECT
public:
    explicit Tupdmachine_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
class Tdefrecmedia_f : public Tdrmobjdlg_f
{
    Q_OBJECT
public:
    explicit Tdefrecmedia_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
class Tupdrecmedia_f : public Tdrmobjdlg_f
{
    Q_OBJECT
public:
    explicit Tupdrecmedia_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
