#include "reports/actregistration.h"

#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "reports/alltime.h"
#include "reports/baactivity.h"
#include "reports/failfiles.h"
#include "reports/nassum.h"
#include "reports/nastime.h"
#include "reports/placeanal.h"
#include "reports/procsum.h"
#include "reports/tdpmessages.h"

namespace korv {
void registeractivitywindows()
{
    registernumbered<Tprocsum_f>("Tprocsum_f", Tprocsum_f::kWinnum);
    registernumbered<Tnassum_f>("Tnassum_f", Tnassum_f::kWinnum);
    registernumbered<Tnastime_f>("Tnastime_f", Tnastime_f::kWinnum);
    registernumbered<Ttdpactivity_f>("Ttdpactivity_f", Ttdpactivity_f::kWinnum);
    registernumbered<Tfailfiles_f>("Tfailfiles_f", Tfailfiles_f::kWinnum);
    registernumbered<Ttdpmessages_f>("Ttdpmessages_f", Ttdpmessages_f::kWinnum);

    // The placement analysis asks nothing until a "Do it".
    SmokeRecipe place;
    place.win = Tplaceanal_f::kWinnum;
    place.drive = [](Tjform *w) {
        if (auto *f = qobject_cast<Tplaceanal_f *>(w))
            f->nodebutClick();
    };
    registerwindow(
        {QStringLiteral("Tplaceanal_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tplaceanal_f(owner, crosscap, num); }, true,
         place});

    // The client activity asks nothing until "Go".
    SmokeRecipe ba;
    ba.win = Tbaactivity_f::kWinnum;
    ba.drive = [](Tjform *w) {
        if (auto *f = qobject_cast<Tbaactivity_f *>(w))
            f->goClick();
    };
    registerwindow(
        {QStringLiteral("Tbaactivity_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tbaactivity_f(owner, crosscap, num); }, true,
         ba});

    // The detail of the demo's move data process of the last day, opened from its row of the
    // process summary, which goes when the detail does.
    SmokeRecipe detail;
    detail.open = [](QWidget *owner) -> Tjform * {
        auto *summary = new Tprocsum_f(owner, false, Tprocsum_f::kWinnum);
        summary->setAttribute(Qt::WA_DeleteOnClose);
        summary->settarget(QString(), -1);
        const int row = summary->list->hg->locaterow(1, QStringLiteral("801"));
        if (row >= 0) {
            summary->list->hg->selectrow(row);
            summary->showdetails();
        }
        // Without a row to open the detail from (the summary could not be read), the summary is
        // what the user has before him, telling why.
        auto *d = summary->findChild<Tprocsumdetail_f *>();
        if (!d)
            return summary;
        QObject::connect(d, &QObject::destroyed, summary, &QWidget::close);
        return d;
    };
    registerwindow({QStringLiteral("Tprocsumdetail_f"),
                    [](QWidget *owner, bool, int) { return new Tprocsumdetail_f(owner); }, false, detail});

    registernumbered<Talltime_f>("Talltime_f", Talltime_f::kWinnum);
    // The mounts of the first drive of the current server's timing window; the window goes with
    // its detail.
    SmokeRecipe timing;
    timing.open = [](QWidget *owner) -> Tjform * {
        auto *w = new Talltime_f(owner);
        w->settarget(QString(), -1);
        w->show();
        const auto &strips = w->dockhome->strips();
        for (size_t i = 0; i < strips.size(); ++i)
            if (strips[i]->plan().kind == StripKind::Drive) {
                auto *d = static_cast<Tjform *>(w->opendetail(int(i)));
                QObject::connect(d, &QObject::destroyed, w, &QObject::deleteLater);
                return d;
            }
        // Without a drive to show the details of (its reads failed), the timing window is what
        // the user has before him, telling why.
        return w;
    };
    registerwindow({QStringLiteral("Talltime_detail_f"),
                    [](QWidget *owner, bool, int) { return new Talltime_detail_f(owner); }, false, timing});
}

} // namespace korv
