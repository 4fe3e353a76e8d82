#pragma once
// "Database and log volumes" of servers up to 5.5 (window 86): the database and log volumes with
// their up to three mirrored copies, varied off and on, deleted, given copies; and the dialogs
// that define a new database or log volume.

#include "core/dialogblock.h"
#include "display/jtform.h"
#include "display/listwin.h"

#include <QString>
#include <QStringList>

namespace korv::dblogvol {

// The volume a row action works on: the copy name of the pair holding column col (Copy 1..3 and
// their status columns) when it is longer than 2 characters; empty otherwise.
QString actedvolume(int col, const QStringList &row);
// The three lines that format a new copy as a volume of its own, delete that volume and define
// it as the copy ("db" or "log"), run one by one after "def dbc" failed.
QStringList copyfallback(const QString &kind, const QString &copy1, const QString &path, const QString &size);

} // namespace korv::dblogvol

class Tdblogvol_f : public Tjtform
{
    Q_OBJECT

public:
    Tdblogvol_f(QWidget *owner, bool crosscap = false, int winnum = 86);
    static constexpr int kWinnum = 86;

    korv::ListBlock *dblist = nullptr;
    korv::ListBlock *loglist = nullptr;

    void buildcontent() override;

    // "db" or "log": the list and its command words.
    korv::ListBlock *listof(const QString &kind) const;
    // command + " " + the volume of the current cell; okmsg shown on the top bar.
    void doit(const QString &kind, const QString &command, const QString &okmsg);
    void definevolume(const QString &kind);
    void definecopy(const QString &kind);
    void definepreallocated(const QString &kind);
};

class Tdefdbvol_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefdbvol_f(QWidget *owner, const char *verb = "def dbv");
    static std::span<const Teditformrec> table();

    void okbutClick() override;

private:
    const char *m_verb;
};

class Tdeflogvol_f : public Tdefdbvol_f
{
    Q_OBJECT

public:
    explicit Tdeflogvol_f(QWidget *owner);
};
