#pragma once
// Window 10, "Occupancy": the backup, archive and total files and data of every node of one or
// many servers, with their sums in a status bar of three panels, measured physically,
// logically or as reported.

#include "display/jtform.h"

#include <QString>

class QLabel;

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
class OccTypeRadios;
} // namespace korv

class Toccupancy_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 10;
    Toccupancy_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    korv::OccTypeRadios *radios = nullptr;
    QLabel *panels[3] = {};
    QString occtype = QStringLiteral("physical_mb");

    void buildcontent() override;
    // The select each server gets.
    QString occselect() const;
    void detailsClick();
    void summaryClick();

private:
    plat::StringGrid *localgrid1 = nullptr;
};
