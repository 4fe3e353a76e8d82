#pragma once
// Windows 107 "Volume statistics" and 201 "Volume statistics (Global)": the mounts and the
// write and read errors the collector counts per volume, for the window's server or for all
// servers, with the mounts per error.

#include "display/jtform.h"

class Ttopbar_f;
namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// "Mounts per write error" or "per read error": mounts / errors as "%.1f"; empty when the
// errors are not a whole number above 0.
QString mountsperror(const QString &mounts, const QString &errors);
// The window's rows from the collector's reply (volume, mounts, write errors, read errors).
void volstatrows(const plat::StringGrid &reply, plat::StringGrid &out);
} // namespace korv

class Tvolstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 107;

    Tvolstat_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    // "Delete volume info ...": the statistics of every selected volume, then one rebuild.
    void deleteselected();

protected:
    Tvolstat_f(QWidget *owner, bool crosscap, int winnum, bool global);

private:
    bool m_global = false;
};

class Tvolstatglob_f : public Tvolstat_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 201;

    Tvolstatglob_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
};
