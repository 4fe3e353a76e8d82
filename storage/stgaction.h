#pragma once
// The storage pool action dialogs: backup, migration, reclamation, restore, copy of active
// data, shredding, duplicate identification, container audit, protection, repair,
// deduplication statistics and encryption. One dialog block (Tstgaction_f) with one descriptor
// per class: the control table, the command head and the success text.

#include "core/dialogblock.h"

#include <QString>

#include <span>

namespace korv {

struct ActionDialogDesc
{
    enum Kind {
        Backup,
        Migrate,
        Reclaim,
        Restore,
        CopyActive,
        Shred,
        IdentifyDups,
        AuditContainer,
        Protect,
        Repair,
        GenDedupstats,
        Encrypt,
        DefStgpooldir,
        DeleteDedupstats,
    };
    const char *cls;
    DialogSpec spec;
    Kind kind;
    const char *success = ""; // the text shown after success; "1": errors in a box
};

std::span<const ActionDialogDesc> actiondialogs();
// The two dialogs of the container windows: define directory, delete dedup statistics.
std::span<const ActionDialogDesc> containerdialogs();

// A file space name as a positional word of a command: bare when it is one plain word, quoted
// otherwise (blanks are common in Windows file space names). Refused (empty text, error set)
// when it cannot be sent.
struct FsWord
{
    QString text;
    QString error;
};
FsWord filespaceword(const QString &fs);

} // namespace korv

class Tstgaction_f : public Tblockform
{
    Q_OBJECT

public:
    Tstgaction_f(QWidget *owner, const korv::ActionDialogDesc &desc);

    const korv::ActionDialogDesc &desc() const { return m_desc; }
    void okbutClick() override;

protected:
    QString command() const override;
    void picklists() override;
    void filled() override;

private:
    // " <node> <file space> nametype=|codetype=" of the dedup statistics dialogs; empty when
    // refused (the user told).
    QString nodefilespace() const;

    const korv::ActionDialogDesc &m_desc;
};
