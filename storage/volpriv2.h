#pragma once
// Window 7, "Private volumes": the storage pool volumes of one or many servers, filtered by
// pool, status and access, with the library that holds each volume, two counter lines, and the
// volume operations (access, audit, checkout, deletion, vary, move, restore, the collector's
// vault inventory).

#include "display/jtform.h"
#include "wire/quoting.h"

#include <QStringList>

class QComboBox;
class QLabel;
class Theadgrid2_f;
class QPushButton;
class Ttopbar_f;
namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The where clause of the filters: the pool (index 0: all), the status and access ("Any": all).
// Refused, with the message naming the pool field, when the pool name cannot be an SQL string.
Quoted volwhere(int poolindex, const QString &pool, const QString &status, const QString &access);
// Puts the library of each volume (reply: server, volume, library) into column 8 of the rows
// (server in column 0, volume in column 1) and the space used into column 11.
void mapvolumes(plat::StringGrid &rows, const plat::StringGrid &libraries);
// The two status bar texts of the rows.
QStringList volcounters(const plat::StringGrid &rows);
} // namespace korv

class Tvolpriv2_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 7;

    Tvolpriv2_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid2_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;
    QComboBox *poolcombo = nullptr, *statcombo = nullptr, *acccombo = nullptr;
    QPushButton *gobut = nullptr;
    QLabel *statpanel = nullptr, *accpanel = nullptr;

    void localformshow() override;
    void updatecontent() override;
    void buildcontent() override;
    void buildcontentlocal();

    // The per-row commands.
    void rowcommand(const QString &cmd, int d1, int d2, bool rebuildone);
    // "Checkout to I/O station and assign to "Onsite storage"": each selected volume is
    // assigned only after its own checkout succeeded.
    void checkoutassign();
    // A vault inventory request for the current row's volume: "S", "T" or "U".
    void vault(const QString &sub);
    void movedata(const QString &cls);
    void adjustcaptions();

private:
    plat::StringGrid *localgrid1 = nullptr;
};
