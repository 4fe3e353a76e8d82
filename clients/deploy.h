#pragma once
// Client code deployment on servers above 6.1.0 and below 8.1.3, which have no deployment
// manager: the device classes, pool and policy the import needs, the packages the collector
// fetches or registers, their import on the server, and one-time deploy schedules for the nodes
// of a package's platform.

#include "clients/deploybase.h"

class QLineEdit;
class QRadioButton;

class Tdeploy_f : public Tdeploybase_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 188;
    Tdeploy_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    // The import device class's directory and the deployment policy's destination pool.
    QString importlocation;
    QString storagepool;
    // The policy's copy group was read: an empty storagepool then means no destination yet.
    bool destinationread = true;

    // 1. Server readiness
    QLineEdit *importlocation1 = nullptr;
    QPushButton *defimportclass1 = nullptr;
    QLabel *importstatus1 = nullptr;
    QRadioButton *storagenew1 = nullptr;
    QRadioButton *storageold1 = nullptr;
    QLineEdit *storagelocation1 = nullptr;
    QLineEdit *poolname1 = nullptr;
    QPushButton *defstorageclass1 = nullptr;
    QComboBox *poollist1 = nullptr;
    QLabel *storagestatus1 = nullptr;
    QLineEdit *retention1 = nullptr;
    QPushButton *defdomain1 = nullptr;
    QLabel *domainstatus1 = nullptr;
    // 2. Available packages
    QGroupBox *ftpgroup2 = nullptr;
    korv::ListBlock *hgftp = nullptr;
    QPushButton *ftpgetbut2 = nullptr;
    korv::ListBlock *hglocal2 = nullptr;
    QLabel *manualfolder2 = nullptr;
    QPushButton *butregister2 = nullptr;
    // 3. Package distribution
    QLabel *sourcelabel3 = nullptr;
    QLabel *folderlabel3 = nullptr;
    QLabel *filelabel3 = nullptr;
    QLabel *serverlabel3 = nullptr;
    QLabel *dirlabel3 = nullptr;
    korv::ListBlock *hglocal3 = nullptr;
    QPushButton *importbut3 = nullptr;
    QLabel *importmsg3 = nullptr;
    korv::ListBlock *imported3 = nullptr;
    // 4. Client deployment
    korv::ListBlock *imported4 = nullptr;

    void updatetab1();
    void updatetab2();
    void updatetab3();
    void checktab1import();
    void checktab1domain();
    void checktab1storage();
    void fill_ftp2(const QString &list);
    void fill_local2and3();
    void fill_tsmimported3and4();
    void fill_nodelist4();
    void defimportclass1Click();
    void storagenew1Click();
    void defstorageclass1Click();
    void defdomain1Click();
    void ftpgetbut2Click();
    void deletepackage(korv::ListBlock *block);
    void butregister2Click();
    void importbut3Click();

protected:
    bool servereligible(int tsmvers) const override;
    void loadtabs(korv::BuildScope &scope) override;
    bool selectedpackage(QString &platform, QString &targetlevel, korv::DeployValues &v) const override;
    QList<QWidget *> actioncontrols() const override;
    void showtabs(bool shown) override;
    void clearresults() override;

private:
    void showfile3();
};
