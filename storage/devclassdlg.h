#pragma once
// The device class define and update dialogs: one dialog block (Tdevcdlg_f) driven by one
// descriptor per dialog class, every descriptor built from one catalogue of the controls the
// family shares (label, kind, help key and value range by parameter). A descriptor gives the
// controls of its device type in command order, their defaults, select columns and lowest
// versions, the head of the define command and the pick list the dialog fills.

#include "core/dialogblock.h"

#include <QString>

#include <span>

namespace korv {

struct DevcDialogDesc
{
    enum Picks {
        NoPicks,
        Libraries, // libr: the server's libraries
        Servers,   // servern: the server's server definitions
    };
    const char *cls;
    DialogSpec spec;
    const char *head = ""; // define: after the class name (" devt=3590", " devt=ecart ")
    Picks picks = Libraries;
};

// Every descriptor, the define dialogs first.
std::span<const DevcDialogDesc> devcdialogs();
const DevcDialogDesc *devcdialog(const QString &cls);

// A capacity in megabytes as a size word that keeps its value: "<n>G" only for whole
// multiples of 1024, else "<n>M" ("1536" -> "1536M", "2048" -> "2G"); a text that is no
// number comes back as it is.
QString capacityword(const QString &mb);

} // namespace korv

class Tdevcdlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tdevcdlg_f(QWidget *owner, const korv::DevcDialogDesc &desc);

    const korv::DevcDialogDesc &desc() const { return m_desc; }
    void okbutClick() override;

protected:
    QString command() const override;
    void picklists() override;
    void filled() override;

private:
    const korv::DevcDialogDesc &m_desc;
    // The capacities as first shown: an update sends one only when the user changed it.
    QList<std::pair<QString, QString>> m_shown;
};
