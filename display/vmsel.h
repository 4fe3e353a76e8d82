#pragma once
// The virtual machine selection frame: a text that describes which virtual machines a report or
// analysis covers, and a drop button that opens the VM selection dialog under it. The choice
// travels as a VM selection comma text whose first item is a kind letter:
//   A,dummy         all VMs
//   E,<prefix>      VM names beginning with the prefix
//   O,<postfix>     VM names ending with the postfix
//   S,<vm>,<vm>..   the named VMs
// Each frame keeps its own choice, and the dialog's stored sets ("<name>.vms") live on the
// collector of the frame's own server.

#include "display/selbase.h"

#include <QString>
#include <QStringList>

namespace korv {

inline constexpr char kAllVms[] = "A,dummy";

struct VmChoice
{
    QChar kind = u'A';
    QString parm;      // prefix or postfix
    QStringList names; // kind S
};
// The parts of a selection text; fewer than two items, an empty first item or an unknown letter
// read as all VMs.
VmChoice parsevmselection(const QString &selection);
QString vmselectiontext(const VmChoice &choice);
// "All VMs", "VMs prefixed by X", "VMs postfixed by X", "3 specific VMs"; empty for a text of
// fewer than two items, an empty first item or an unknown letter.
QString vmseldescription(const QString &selection);

struct VmSelInput
{
    QChar kind = u'A';
    QString prepostfix;
    QStringList checked;
};
// The selection text of the dialog's controls; empty, with the message and the objectName of
// the control to fill in, when something is missing.
QString collectvmselection(const VmSelInput &in, QString *message = nullptr, QString *focus = nullptr);

} // namespace korv

class Tvmsel_f : public Tselframe_f
{
    Q_OBJECT

public:
    explicit Tvmsel_f(QWidget *owner = nullptr);

    void dropbutClick() override;
};

class Tvmselfull_f : public Tselfull_f
{
    Q_OBJECT

public:
    Tvmselfull_f(QWidget *owner, Tvmsel_f *frame = nullptr);

    void localformshow() override;
    korv::VmSelInput input() const;

protected:
    QString collect(QString *message, QString *focus) const override;
    korv::NodeChoice parse(const QString &selection) const override;
};

// Shows the dialog for frame under its drop button, modally.
void runvmselfull(Tvmsel_f *frame);
