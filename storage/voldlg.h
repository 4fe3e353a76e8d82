#pragma once
// The volume dialogs: define volume, the two move data dialogs (which send nothing and hand
// their command template back to the opener), restore volume and reconcile volumes. One dialog
// block (Tvoldlg_f) with one descriptor per class.

#include "core/dialogblock.h"

#include <QString>

#include <span>

namespace korv {

struct VolDialogDesc
{
    enum Kind { DefVol, MoveData, MoveDataInt, RestoreVol, ReconVols };
    const char *cls;
    DialogSpec spec;
    Kind kind;
};

std::span<const VolDialogDesc> voldialogs();

} // namespace korv

class QLabel;
class QPushButton;

class Tvoldlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tvoldlg_f(QWidget *owner, const korv::VolDialogDesc &desc);

    // The move dialogs put their template here on OK ("move data %s stgpool=..."); it is
    // emptied when the dialog shows, so a cancelled dialog leaves nothing behind.
    QString *movetemplate = nullptr;

    void okbutClick() override;
    // "Save and keep window open" of the define volume dialog.
    void keepClick();

    QLabel *statlab = nullptr;
    QPushButton *keepbut = nullptr;

protected:
    QString command() const override;
    void picklists() override;

private:
    const korv::VolDialogDesc &m_desc;
};
