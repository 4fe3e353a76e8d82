#pragma once
// NAS nodes: window 39 with the virtual file space mappings of one or many servers and their
// define and update dialogs, the backup and restore of a NAS node (windows 1005 and 1006), and
// window 178 with the NAS images of a node in a period, SnapMirror images included from 6.1.

#include "core/dialogblock.h"
#include "display/jtform.h"

class QComboBox;
class QPushButton;
class Tperselect_f;

namespace plat {
class StringGrid;
}

namespace korv {
class ListBlock;

// Puts the rows of a "q nasbackup ... type=snapmirror" reply into rows (8 columns) from row at
// on, after the at rows already there: their class and pool (columns 5 and 6) go to columns 6
// and 7, "Has TOC" (column 5) stays empty. Returns the rows now held. A grid keeps one row
// even when emptied, so its row count cannot say where the rows end: at does.
int appendsnapmirrorrows(plat::StringGrid &rows, int at, const plat::StringGrid &snapmirror, int count);

// "Server" when the mapping's hexadecimal flag starts with "N", else "Hexadecimal".
QString vfsnametype(const QString &hexadecimal);

void registernasnodes();
} // namespace korv

class Tvfsmap_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 39;

    Tvfsmap_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    void defineClick();
    void deleteClick();
    void updateClick();
};

class Tdefvfsmap_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefvfsmap_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;
};

// rundialog(node, virtual file space name).
class Tupdvfsmap_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdvfsmap_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    QString detailquery() const override;
    QString currentselect() const override;
    void filled() override;
    QString command() const override;
};

class Tbackupnode_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tbackupnode_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;
};

class Trestorenode_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Trestorenode_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;

private:
    void fillsources();
};

class Tqnasbackup_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 178;

    Tqnasbackup_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *nodesel = nullptr;
    Tperselect_f *pselect = nullptr;
    QPushButton *gobut = nullptr;

    void localformshow() override;
    void buildcontent() override;
    void tocClick();

private:
    plat::StringGrid *hidden = nullptr;
};
