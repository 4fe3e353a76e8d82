#pragma once
// The drive windows: window 93, "Drives", for one or many servers, and window 102, its
// single-server form for servers before 5.1; window 33, "Drives", the coloured list of one
// server before 5.1; window 82, "Drives and mounts", which joins the drives with the server's
// own paths, the mounts of "q mo", the processes and the sessions to show which volume sits in
// which drive and who uses it.

#include "display/jtform.h"

#include <QList>
#include <QStringList>

#include <cstdint>

class Theadgrid_f;
namespace korv {
class ListBlock;

// The row sets of window 82, each row starting with its server:
//   drives     server, library, drive, drive (placeholder), online, online (placeholder), allocated
//   paths      server, library, destination, device, online (the paths from the server itself)
//   mountlines server, an output line of "q mo"
//   processes  server, process, status
//   sessions   server, client, input volumes, output volumes
struct DriveMountSets
{
    QList<QStringList> drives, paths, mountlines, processes, sessions;
};
// The 11 columns of window 82 (server, library, drive, device, drive online, path online,
// allocation, status, volume, access, process or node), one row per drive. Everything is matched
// within a server only and a later match overwrites an earlier one; a drive without a path keeps
// its placeholders; a process using the volume comes before a session.
QList<QStringList> joindrivemounts(const DriveMountSets &sets);

// The background (TColor) of a cell of window 33: light yellow when selected, otherwise white for
// an online drive and light red for one that is not.
uint32_t drivecellcolour(bool selected, const QString &online);
} // namespace korv

class Thwdrive_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 93;

    Thwdrive_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;

    void clean();
    void define();
    void deletedrives();
    void setonline(bool online);
    void update();

protected:
    Thwdrive_f(QWidget *owner, bool crosscap, int winnum, bool single);

private:
    bool m_single = false;
    int col(int c93) const { return m_single ? c93 - 1 : c93; }
    // The library and drive of the current row as ISP words "<library> <drive>"; empty when
    // refused.
    QString currentdrive() const;
};

class Thwdrive42_f : public Thwdrive_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 102;

    Thwdrive42_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
};

class Tdrives_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 33;

    Tdrives_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    int32_t gethgrowcolor(int row, int32_t org) override;
    void setonline(bool online);
};

class Tdrvmount_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 82;

    Tdrvmount_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void dismount();
    void setonline(bool online);
};
