#pragma once
// The library define, update and action dialogs: one dialog block (Tlibdlg_f) driven by one
// descriptor per dialog class, all built from one catalogue of library controls. A define
// dialog shows every group box; the library type chosen decides which groups it sends.

#include "core/dialogblock.h"

#include <QString>

#include <span>

namespace korv {

struct LibDialogDesc
{
    enum Kind {
        Define, // "def libr <name>" + head + the parameters the library type asks for
        Update, // "upd libr <library>" + parameters
        Action, // "perf libact <library>" + parameters
    };
    const char *cls;
    DialogSpec spec;
    Kind kind = Define;
    const char *head = ""; // define: after the name (" libt=shared", " libt=ext ")
    bool nolibt = false;   // define: the library type starts with nothing chosen
};

std::span<const LibDialogDesc> librarydialogs();
const LibDialogDesc *librarydialog(const QString &cls);

// Whether a define dialog sends the controls of group box group for library type libt on a
// server at level vers: "349X", "ACSLS", "RSM" and "SCSI" for their type, "SCSI / VTL" for
// SCSI from 6.1 and VTL from 6.3; controls outside a group box always.
bool librarygroupsent(const QString &group, const QString &libt, int vers);

// The update dialog class for a library row of type type whose LAN-free use is lanfree; empty
// when none fits. single: the single-server window of servers before 5.1; v63: the server (the
// lowest selected in multi-server mode) runs 6.3 or later.
QString libraryupdatedialog(const QString &type, const QString &lanfree, bool single, bool v63);

} // namespace korv

class Tlibdlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tlibdlg_f(QWidget *owner, const korv::LibDialogDesc &desc);

    const korv::LibDialogDesc &desc() const { return m_desc; }

protected:
    QString command() const override;
    void picklists() override;
    void filled() override;

private:
    const korv::LibDialogDesc &m_desc;
};
