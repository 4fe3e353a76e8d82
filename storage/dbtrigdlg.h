#pragma once
// The database backup trigger and the database and log space triggers of servers before 6.1:
// a define and an update dialog each, one dialog block driven by one descriptor per class.

#include "core/dialogblock.h"

#include <span>

namespace korv {

struct DbTriggerDesc
{
    const char *cls;
    DialogSpec spec;
    const char *table; // the trigger's table ("dbbackuptrigger")
    bool devclasses;   // the device class lists of the backup trigger
};

// Every descriptor: the define dialogs first.
std::span<const DbTriggerDesc> dbtriggerdialogs();
const DbTriggerDesc *dbtriggerdialog(const QString &cls);

} // namespace korv

class Tdbtrigdlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tdbtrigdlg_f(QWidget *owner, const korv::DbTriggerDesc &desc);

protected:
    QString detailquery() const override;
    QString currentselect() const override;
    void picklists() override;

private:
    const korv::DbTriggerDesc &m_desc;
};
