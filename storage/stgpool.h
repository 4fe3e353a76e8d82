#pragma once
// Window 29, "Storage pools": one row per storage pool of one or many servers with capacity,
// utilisation, migration, scratch and data-reduction figures on a Status and a Setup tab, the
// pool's two-year history, four pies of the current row, and the road into every storage pool
// define, update and action dialog.

#include "display/jtform.h"

#include <cstdint>

class QLabel;
class Theadgrid2_f;
class Ttopbar_f;
namespace plat {
class StringGrid;
}
namespace korv {
class ChartWidget;
class ListBlock;

// The update dialog of a pool row (its "Stor type", "Device class", "Pool type" and
// "% Migratable"); empty when none fits.
QString stgpoolupdatedialog(const QString &stortype, const QString &devclass, const QString &pooltype,
                            const QString &pctmigr);

// "Space used": capacity x utilisation / 100 in MB, truncated, in 64 bits.
int64_t stgpoolspaceused(const QString &capacity, const QString &util);
// The colour of a percentage bar (TColor): below 70 green, below 90 yellow, else red.
uint32_t stgpoolbarcolour(int64_t pct);
// The colour of a utilisation pie slice: up to 75 green, up to 90 yellow, else red.
uint32_t stgpoolpiecolour(int64_t pct);

// The data-reduction pie: dedup and compression savings as whole percentages of the space the
// pool would need without them.
struct Savings
{
    int64_t dedup = 0;
    int64_t comp = 0;
};
Savings stgpoolsavings(const QString &capacity, int64_t util, const QString &dedupsaved,
                       const QString &compsaved);
// Whether the pool has a data-reduction pie: both savings are reported and the capacity does not
// read as zero ("0.00" as much as "0").
bool stgpoolsavingspie(const QString &capacity, const QString &dedupsaved, const QString &compsaved);

// Puts the directory space of reply (server, pool, percentage) into column 5 of the pool rows
// (server in column 0, pool in column 1) whose server and pool both match.
void mergedirspace(plat::StringGrid &rows, const plat::StringGrid &reply);
} // namespace korv

class Tstgpool_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 29;

    Tstgpool_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid2_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    korv::ChartWidget *utilchart = nullptr, *scrchart = nullptr, *migrchart = nullptr, *dedupchart = nullptr;
    QLabel *utillabel = nullptr, *scrlabel = nullptr, *migrlabel = nullptr, *savelab = nullptr;
    QLabel *savededup = nullptr, *savecomp = nullptr, *savetotal = nullptr;
    QLabel *migratinglab = nullptr, *reclaiminglab = nullptr;

    void buildcontent() override;
    void hgclick2(QWidget *phg) override;
    int32_t gethgcolor(int col, int row, int32_t org) override;

    // The pool of the current row; empty without one.
    QString pool() const;
    // "Update stgpool": the update dialog the current row calls for, then a rebuild.
    void localgridDblClick();
    // A dialog by class name with the texts; rebuild afterwards when asked.
    int opendialog(const QString &cls, const QString &t1 = {}, const QString &t2 = {}, bool rebuild = true);
    void deleteClick();
    void renameClick();
    // Entries for container pools only: false (and the user told) for another pool.
    bool containeronly();

private:
    void setpie(korv::ChartWidget *chart, QLabel *label,
                const std::vector<std::pair<int64_t, uint32_t>> &slices, const QString &text);
    plat::StringGrid *localgrid1 = nullptr;
};
