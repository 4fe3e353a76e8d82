#pragma once
// Window 31, "Volumes in library": the library volumes of one or many servers, filtered by
// library, status and owner, with a count per status and media type in the status bar, the
// status and checkout commands for the selected rows and the move media dialog.

#include "core/dialogblock.h"
#include "display/jtform.h"
#include "wire/quoting.h"

#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class Theadgrid_f;
namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The columns of window 31's rows: shown up to the owner, then the select's hidden columns, the
// last of them the status again, kept raw for the owner's cell edit.
enum LibvolColumn {
    kLvLibrary = 1,
    kLvVolume,
    kLvStatus,
    kLvLastuse,
    kLvHome,
    kLvOwner,
    kLvCleanings,
    kLvDevtype,
    kLvMediatype,
    kLvRawstatus
};

// The where clause of the filters (index 0 of each: all). The owner is taken as typed, upper
// case, as an SQL string; refused when it cannot be one.
Quoted libvolwhere(int libindex, const QString &library, int statindex, const QString &status,
                   const QString &owner);
// Makes the rows ready to show: the raw status kept in kLvRawstatus, "?" for an empty last use,
// cleaners shown "Cleaner (<n> left)". Gives the status bar's texts: one "<status> (<media>) :
// <n>" per key in sorted order, then "Total : <n>".
QStringList libvolprepare(plat::StringGrid &rows);
} // namespace korv

class Tlibvol_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 31;

    Tlibvol_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *librcombo = nullptr, *statcombo = nullptr, *ownercombo = nullptr;
    QPushButton *gobut = nullptr;
    QWidget *StatusBar = nullptr;

    void localformshow() override;
    // The list waits for "Go"; aimed at other servers, the window shows nothing of the ones it
    // no longer targets.
    void buildcontent() override;
    void updatecontent() override;
    void showcontent();

    void setstatus(bool priv);
    void checkout(bool remove);
    void movemedia();
    void adjustcaptions();

private:
    void setpanels(const QStringList &panels);

    QHBoxLayout *m_panels = nullptr;
};

// The move media dialog for the volume given as its first text.
class Tmovemedia_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tmovemedia_f(QWidget *owner);
    static std::span<const korv::DialogControl> controls();

protected:
    void picklists() override;
    QString command() const override;
};
