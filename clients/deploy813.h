#pragma once
// Client code deployment on servers at 8.1.3 and later: the server's deployment manager set up
// (repository, server address, the manager on or off, packages to keep), the packages it has
// downloaded, and one-time deploy schedules for the nodes a package may upgrade.

#include "clients/deploybase.h"

class QLineEdit;

class Tdeploy813_f : public Tdeploybase_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 218;
    Tdeploy813_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    // "1. Server readiness"
    QLineEdit *repository = nullptr;
    QPushButton *defrepository = nullptr;
    QLabel *repositorystatus = nullptr;
    QLineEdit *serverhla = nullptr;
    QPushButton *setserverhla = nullptr;
    QLabel *serverhlastatus = nullptr;
    QComboBox *managerstatus = nullptr;
    QComboBox *maxpkgs = nullptr;
    korv::ListBlock *hglocal2 = nullptr;
    korv::ListBlock *imported4 = nullptr;

    // The manager settings as the server last gave them.
    QString deploy_dir, deploy_mgrstatus, monitor_status, mon_admin, deploy_maxpkgs;
    // The manager settings could not be read: none is shown and none can be set from here.
    bool monnotread = false;
    // Why, in words; empty after a cancelled wait.
    QString monwhy;

    void updatetab1(korv::BuildScope &scope);
    void updatetab2(korv::BuildScope &scope);
    void updatetab3(korv::BuildScope &scope);
    [[nodiscard]] korv::RequestResult getmondata();
    void checkrepository();
    [[nodiscard]] korv::RequestResult checkserverhla();
    void checkmanager();
    void checkmaxpkgs();
    void fill_nodelist();
    void defrepositoryClick();
    void setserverhlaClick();
    void managerstatusChange();
    void maxpkgsChange();

protected:
    bool servereligible(int tsmvers) const override;
    void loadtabs(korv::BuildScope &scope) override;
    bool selectedpackage(QString &platform, QString &targetlevel, korv::DeployValues &v) const override;
    QList<QWidget *> actioncontrols() const override;
    void showtabs(bool shown) override;

private:
    QWidget *m_info = nullptr;
};
