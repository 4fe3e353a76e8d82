#pragma once
// The storage pool define and update dialogs and the space trigger dialogs: one dialog block
// (Tstgpooldlg_f) driven by one descriptor per dialog class. A descriptor is the dialog's
// control table and command parts plus the few steps of its own (the MAXSIZE conversion, the
// deduplicate blank for pools off FILE device classes, the cloud password, the pick lists).

#include "core/dialogblock.h"

#include <QString>

#include <cstdint>
#include <span>

namespace korv {

// What a dialog does beyond its table.
struct PoolDialogDesc
{
    enum Kind {
        Update, // "upd stg <pool>" + parameters
        Define, // "def stg <poolname>" + head + parameters
        SpaceDefine,
        SpaceUpdate,
    };
    const char *cls;
    DialogSpec spec;
    Kind kind = Update;
    const char *head = "";      // define: after the pool name (" disk", " stgt=cloud ", " po=co")
    int devclass = 0;           // define: 0 none, 1 every device class, 2 sequential but FILE
    int maxsi = 0;              // the shown MAXSIZE: 0 as read, 1 empty is NOLIMIT, 2 "0" is empty
    bool devtype = false;       // deduplicate only for pools on a FILE device class
    bool cloudpassword = false; // the password goes right after the pool name
};

// Every descriptor, the update dialogs first.
std::span<const PoolDialogDesc> pooldialogs();
const PoolDialogDesc *pooldialog(const QString &cls);

// MAXSIZE bytes as the shortest size word that keeps the value: the largest of P, T, G, M, K
// that divides it, else the bare byte count ("1610612736" -> "1536M").
QString maxsizeword(const QString &bytes);
// The MAXSIZE text a dialog shows for the value read (mode as PoolDialogDesc::maxsi).
QString shownmaxsize(const QString &read, int mode);

} // namespace korv

class Tstgpooldlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tstgpooldlg_f(QWidget *owner, const korv::PoolDialogDesc &desc);

    const korv::PoolDialogDesc &desc() const { return m_desc; }

protected:
    QString detailquery() const override;
    QString command() const override;
    void picklists() override;
    void filled() override;

private:
    const korv::PoolDialogDesc &m_desc;
};
