#pragma once
// Window 40, "Single node session summary": the backup and archive sessions of one node drawn
// by time of day, one Gantt line per end date over 0 to 48 hours, with the average data per
// day.

#include "display/jgform.h"
#include "reports/sesanaldata.h"

class QComboBox;
class QLabel;
class QStatusBar;
class Tmygant_f;

class Tnosessum_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 40;
    Tnosessum_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *nodecombo = nullptr;
    Tmygant_f *mg = nullptr;
    QStatusBar *statbar = nullptr;
    std::vector<korv::SupportRow> rows;
    korv::sesanal::NodeDays days;

    void localformshow() override;
    void buildcontent() override;
    void barselect(int row);
    void print() override;
};
