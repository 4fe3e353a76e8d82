#pragma once
// Window 161, "Last 35 daily reports": the daily HTML reports the collector builds for the
// window's server and the consolidated ones, under the top button bar; a click shows one in the
// browser.

#include "core/jform.h"

#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class Ttopbar_f;

namespace korv {

// The lines "<file>\xA4<text>" of a daily report list, all of them: (file, text).
std::vector<std::pair<QString, QString>> dailyreportlist(const QString &text);

} // namespace korv

class Tdailyrep_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 161;
    Tdailyrep_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Ttopbar_f *tb = nullptr;
    QListWidget *single = nullptr;
    QListWidget *consolidated = nullptr;
    // Under each list, shown while it tells why the list could not be read; the list itself is
    // hidden then, since an empty list would read as no reports.
    QLabel *singlestatus = nullptr;
    QLabel *consstatus = nullptr;

    void buildcontent() override;
    // Both lists, each under its caption: printed as tables, saved one after the other.
    void print() override;
    void savetofile() override;
    // Fetches the report of a list row into "last_daily_rep.htm" of the save folder and opens
    // it; the path, empty when it could not be fetched.
    QString showreport(bool cons, int row);
};
