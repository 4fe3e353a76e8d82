#pragma once
// Window 56, "Vaulting": the collector's vaulting of one server as the operator follows it: the
// checkout and checkin status read every 15 seconds, the jobs, the checkout and checkin logs,
// the vault contents, the volumes to be returned, the files sent to the off-site vault provider
// and the checkout and checkin reports, with the requests that start jobs, cancel a checkout,
// mark volumes and reopen or resend reports.

#include "display/jtform.h"
#include "wire/clock.h"
#include "wire/vaultrecs.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class VaultDrawingView;
namespace korv {
class ListBlock;
}

class Tvaulting_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 56;
    static constexpr int kStatusMs = 15000;

    Tvaulting_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
    ~Tvaulting_f() override;

    // hg1 jobs, hg2 checkout log, hg5 checkin log, hg3 vault contents, hg4 to be returned,
    // hg6 provider files, hg7 checkout reports, hg8 checkin reports; in page order.
    korv::ListBlock *hg1 = nullptr, *hg2 = nullptr, *hg5 = nullptr, *hg3 = nullptr, *hg4 = nullptr,
                    *hg6 = nullptr, *hg7 = nullptr, *hg8 = nullptr;
    QTabWidget *pages = nullptr;
    QLabel *co1 = nullptr, *co2 = nullptr, *co3 = nullptr, *costat = nullptr;
    QLabel *ci1 = nullptr, *ci3 = nullptr, *cistat = nullptr;
    QPushButton *cancelco = nullptr;
    // The vaulting cycle; the arrow of a routine that runs is drawn wider.
    VaultDrawingView *drawing = nullptr;

    void buildcontent() override;
    // The status panels from X "R"; a rebuild when a started routine has ended.
    void updatevaultstat();
    void executejob();
    void showreport(bool checkin);

    // Builds so far (tests count the rebuild a checkout's end gives).
    int builds() const { return m_builds; }

private:
    void statustick();
    void fill(korv::ListBlock *list, QChar kind, const QString &p1, const QString &p2 = {});
    void filllist(korv::ListBlock *list, const QString &file, bool reports, QStringList *files);
    void tellhidden(korv::BuildScope &scope, const korv::ListBlock *list, const korv::RequestResult &r);
    // Sends sub with the volume of every selected row, first to last.
    void pervolume(korv::ListBlock *list, const char *sub);
    void refreshreturned(bool empty);
    void showvaultlog();
    QString reportfile(korv::ListBlock *list, const QStringList &files) const;

    korv::VaultRebuildArm m_arm;
    std::unique_ptr<korv::Ticker> m_ticker;
    bool m_building = false;
    bool m_polling = false;
    int m_builds = 0;
    QStringList m_files7, m_files8;
};
