#pragma once
// The status monitor settings of one ISP server: an option/value list whose values are changed
// in place, each by the SET command of its row.

#include "display/jtform.h"

#include <QString>
#include <QStringList>

#include <span>

class Ttopbar_f;

namespace korv {

class ListBlock;

// One setting: its column of tsm_mon_settings, its label, the lowest version that has it (0
// any) and its SET command, "$$$" standing for the new value (empty: not editable).
struct MonSetting
{
    const char *column;
    const char *label;
    int vers;
    const char *command;
};

// The 25 settings in table order.
std::span<const MonSetting> monsettings();
// The rows a server of version tsmvers shows (the ones with a version bound are the last).
int monsettingrows(int tsmvers);
// "select <the columns of those rows> from tsm_mon_settings".
QString monsettingselect(int tsmvers);

} // namespace korv

class Tstatmonset_f : public Tjtform
{
    Q_OBJECT

public:
    Tstatmonset_f(QWidget *owner, bool crosscap = false, int winnum = 74);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    // The SET command template of the edited row; empty for a row that is not editable.
    QString getcmd(int col, int row) override;
};
