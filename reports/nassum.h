#pragma once
// Window 164, "NAS backup summary": the NAS backup and SnapMirror runs of a period on the target
// servers with their elapsed time, rate and the total amount. Window 84, "TDP activity": the
// summary totals of the application clients per activity on the target servers.

#include "display/jtform.h"

#include <cstdint>

class QLabel;
class QPushButton;
class QStatusBar;
class Tperselect_f;
namespace korv {
class ListBlock;

// Elapsed days of a run from two ISP time stamps (0 when either does not read), as a number
// text that reads back the same under every locale.
QString elapseddays(const QString &start, const QString &end);
} // namespace korv

class Tnassum_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 164;
    Tnassum_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *period = nullptr;
    QPushButton *gobut = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *total = nullptr;

    void buildcontent() override;
};

class Ttdpactivity_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 84;
    Ttdpactivity_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *period = nullptr;
    QPushButton *gobut = nullptr;
    QLabel *showsum = nullptr;

    void buildcontent() override;
};
