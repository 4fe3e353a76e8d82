#pragma once
// The collector's monthly backup-set generation of a server: its settings record and node list
// (window 59) and the state of this month's generation with the collector's actions (window 60).

#include "core/readguard.h"
#include "core/tagbind.h"
#include "display/jtform.h"
#include "platform/byterecord.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// The collector's 460-byte generation settings: five strings of 40 characters (length byte
// first) from 0, filler at 205, 50 Int32 from 208, 52 flag bytes from 408, little-endian. Every
// byte no accessor writes keeps what was read.
class tbackupsetrec : public plat::ByteRecord
{
public:
    static constexpr int kSize = 460;
    tbackupsetrec()
        : plat::ByteRecord(kSize)
    {}
    // n counts from 1.
    QString str(int n) const { return shortString(41 * (n - 1), 40); }
    bool setStr(int n, QStringView text) { return setShortString(41 * (n - 1), 40, text); }
    int32_t intv(int n) const { return i32(208 + 4 * (n - 1)); }
    void setIntv(int n, int32_t v) { setI32(208 + 4 * (n - 1), v); }
    bool bol(int n) const { return flag(408 + (n - 1)); }
    void setBol(int n, bool v) { setFlag(408 + (n - 1), v); }
};

namespace korv {
class ListBlock;

// The controls of the setup window by tag: 101-199 an edit of integer t-100 (a text that is no
// number saves 12), 201-299 a check box of flag t-200, 301-399 a spin box of integer t-300,
// 401-499 an edit of string t-400 (40 characters), 501-599 a drop-down's index as integer t-500
// (-1 when none is chosen).
void backupsetload(const TagBindings &bindings, const tbackupsetrec &rec);
// Empty when stored; otherwise why not (a text Windows-1252 cannot hold), and nothing changed.
QString backupsetsave(const TagBindings &bindings, tbackupsetrec &rec);

// The stored node list against the names the server lists now: the generated ones it still
// knows (all of them when the server's lists could not be read) and the rest.
struct BackupsetNodeLists
{
    QStringList notgenerated, generated;
};
BackupsetNodeLists backupsetnodelists(const QStringList &known, const QStringList &stored, bool knownread);

} // namespace korv

class Tbackupsetset_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 59;

    Tbackupsetset_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *combdevclass = nullptr;
    QListWidget *listnotgen = nullptr;
    QListWidget *listgen = nullptr;
    QCheckBox *allnodes = nullptr;
    QPushButton *butgenerated = nullptr;
    QPushButton *butnotgenerated = nullptr;
    QPushButton *butok = nullptr;
    QPushButton *butcancel = nullptr;
    korv::TagBindings bindings;
    tbackupsetrec rec;
    // The record came from the collector whole, the node list of the generation was read:
    // only then may they be saved.
    korv::ReadGuard recordread{QStringLiteral("The backupset generation settings")};
    korv::ReadGuard nodesread{QStringLiteral("The node list of the backupset generation")};

    void localformshow() override;
    // Stores the settings and the node list; true when the collector took both.
    bool savedata();
    void butokClick();
    void butcancelClick();
    void butgeneratedClick();
    void butnotgeneratedClick();
    void allnodesClick();
};

class Tbackupsetstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 60;

    Tbackupsetstat_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
    void redoallbutClick();
    void redoselbutClick();
    void redofailbutClick();
    void stopbutClick();

private:
    void action(const QString &sub, const QString &node = {});
};
