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

#include "core/jform.h"
#include "platform/stringgrid.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tcomboframe_f;
class Tvmselfull_f;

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

class Tvmsel_f : public QFrame
{
    Q_OBJECT

public:
    explicit Tvmsel_f(QWidget *owner = nullptr);
    ~Tvmsel_f() override;

    QToolButton *dropbut = nullptr;
    QLabel *seltext = nullptr;
    // Server and collector of the owning window, taken at the first drop.
    QString mytserv;
    int mytcol = -1;
    QPointer<Tvmselfull_f> dlg;

    QString selection() const { return m_selection; }
    void setselection(const QString &value);
    QString description() const { return korv::vmseldescription(m_selection); }

    void dropbutClick();

Q_SIGNALS:
    void selectionchanged();

private:
    QString m_selection = QString::fromLatin1(korv::kAllVms);
};

class Tvmselfull_f : public Tjform
{
    Q_OBJECT

public:
    Tvmselfull_f(QWidget *owner, Tvmsel_f *frame = nullptr);

    QRadioButton *radioall = nullptr;
    QRadioButton *radioprefix = nullptr;
    QRadioButton *radiopostfix = nullptr;
    QLineEdit *prepostfix = nullptr;
    QRadioButton *radiospecific = nullptr;
    Tcomboframe_f *listspecific = nullptr;
    QPushButton *butclose = nullptr;
    QPushButton *butsave = nullptr;
    QPushButton *butload = nullptr;
    QPushButton *butdelete = nullptr;
    plat::StringGrid localgrid;

    // The selection shown and, after a close, chosen; the description of the last valid one.
    QString current;
    QString currentdesc;

    void localformshow() override;
    bool localclosequery() override;
    void showselection();
    QString collectparms();
    korv::VmSelInput input() const;

    void butcloseClick();
    void butsaveClick();
    void butloadClick();
    void butdeleteClick();

Q_SIGNALS:
    void chosen(const QString &selection);

private:
    QPointer<Tvmsel_f> m_frame;
};

// Shows the dialog for frame under its drop button, modally.
void runvmselfull(Tvmsel_f *frame);
