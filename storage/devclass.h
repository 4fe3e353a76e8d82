#pragma once
// Window 87, "Device classes": the device classes of one server or many, the start of the
// device class define and update dialogs, of deleting a class, reconciling its volumes and
// showing its directory space.

#include "display/jtform.h"

class Ttopbar_f;
namespace korv {
class ListBlock;

// The update dialog class of a device type ("" for a type that has none). Types are compared
// as the server writes them; the worm dialog serves the optical and every WORM type.
QString devclassupdatedialog(const QString &devtype);
// Where a class writes: the last of library, directory and server name that is not empty.
QString devclassdestination(const QString &library, const QString &directory, const QString &server);

} // namespace korv

class Tdevclass_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 87;

    Tdevclass_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void defineClick(const QString &cls);
    void deleteClick();
    void dirspaceClick();
    void reconcileClick(bool fix);
    void updateClick();

private:
    // The current row's class as the commands name it; empty (the user told) when refused.
    QString classname();
};
