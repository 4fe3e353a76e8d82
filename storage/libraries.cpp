/*
 * Lists the libraries of one or several servers and starts the audit, define, delete, update and
 * action commands from a popup menu. One class serves both layouts: m_single decides at
 * construction which columns and menu entries exist, and col() shifts the column numbers used
 * later to match. Audit and delete send their command directly, while the others look up a
 * registered dialog by class name and run it. Define, delete and update end by rebuilding the list
 * through updatecontent().
 */
#include "storage/libraries.h"

#include "core/editform.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "storage/libdlg.h"
#include "wire/quoting.h"

namespace {

// The order matters, because library(), librarytype() and updatedialog() read cells by position.
// With the server column Library is 1, Type 2 and Lanfree 8; without it they are 0, 1 and 7, as
// col() computes. A column inserted before Lanfree means changing those numbers.
std::vector<korv::ListColumn> librarycolumns(bool single)
{
    using korv::ListColumn;
    const auto c = [](const char *caption, const char *select, int code = -1) {
        return ListColumn(QLatin1String(caption), 80, code, QLatin1String(select), 0, true, true);
    };
    std::vector<ListColumn> cols;
    if (!single)
        cols.push_back(c("Server", ""));
    cols.push_back(c("Library", "library_name", single ? -1 : -1001));
    for (const auto &[caption, select] : {std::pair{"Type", "library_type"},
                                          {"ACS ID", "acs_id"},
                                          {"Priv. cat.", "private_category"},
                                          {"Scr. cat.", "scratch_category"},
                                          {"Ext. mgr.", "external_mgr"},
                                          {"Shared", "shared"},
                                          {"Lanfree", "lanfree"}})
        cols.push_back(c(caption, select));
    if (!single)
        cols.push_back(c("Lib. Mgr.", "primary_lib_mgr", -1001));
    return cols;
}

} // namespace

Thwlibr_f::Thwlibr_f(QWidget *owner, bool crosscap, int winnum)
    : Thwlibr_f(owner, crosscap, winnum, false)
{}

Thwlibr_f::Thwlibr_f(QWidget *owner, bool crosscap, int winnum, bool single)
    : Tjtform(owner, crosscap, winnum)
    , m_single(single)
{
    setObjectName(single ? QStringLiteral("hwlibr42_f") : QStringLiteral("hwlibr_f"));
    setWindowTitle(QStringLiteral("Libraries"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    // Entries given def as their last argument belong under "Define new library", which has no
    // action of its own.
    const QString def = QStringLiteral("defnew");
    // The stored action keeps cls as a bare pointer; it stays valid because the calls below pass
    // string literals.
    const auto definer = [this](const char *cls) { return [this, cls] { define(QLatin1String(cls)); }; };
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Audit library reading barcodes"), QStringLiteral("auditbar"), 0, 0, n,
                   [this] { audit(QStringLiteral("b")); }),
        ListAction(QStringLiteral("Audit library reading volumes"), QStringLiteral("auditvol"), 0, 0, n,
                   [this] { audit(QStringLiteral("yes")); }),
        ListAction(QStringLiteral("Define new library"), def, 0, -1, n, {})};
    if (single) {
        popup.push_back(ListAction(QStringLiteral("External, shared on SAN"), QStringLiteral("defext"), 0, -1,
                                   n, definer("Tdeflibrext_f"), def));
        popup.push_back(ListAction(QStringLiteral("Library client"), QStringLiteral("defclient"), 0, -1, n,
                                   definer("Tdeflibrclient_f"), def));
        popup.push_back(ListAction(QStringLiteral("Local (manual,scsi,349X,ext,acsls,rsm)"),
                                   QStringLiteral("deflocal"), 0, -1, n, definer("Tdeflibrlocal_f"), def));
        popup.push_back(ListAction(QStringLiteral("SAN (349x,scsi,file)"), QStringLiteral("defsan"), 0, -1, n,
                                   definer("Tdeflibrsan_f"), def));
    } else {
        popup.push_back(ListAction(QStringLiteral("External"), QStringLiteral("defext"), 0, -1, n,
                                   definer("Tdeflibrext_f"), def));
        popup.push_back(ListAction(QStringLiteral("Library client"), QStringLiteral("defclient"), 0, -1, n,
                                   definer("Tdeflibrclient_f"), def));
        popup.push_back(ListAction(QStringLiteral("Manual,SCSI,349X,EXT,ACSLS,RSM,VTL"),
                                   QStringLiteral("deflocal"), 0, -1, n, definer("Tdeflibrlocal_f"), def));
        popup.push_back(ListAction(QStringLiteral("NDMP"), QStringLiteral("defndmp"), 0, -1, n,
                                   definer("Tdeflibrndmp_f"), def));
        popup.push_back(ListAction(QStringLiteral("FILE"), QStringLiteral("deffile"), 0, -1, n,
                                   definer("Tdeflibrfile_f"), def));
    }
    popup.push_back(ListAction(QStringLiteral("Delete library"), QStringLiteral("dellib"), 0, 0, n,
                               [this] { deletelibrary(); }));
    if (!single)
        popup.push_back(ListAction(QStringLiteral("Perform library action"), QStringLiteral("perflibact"), 63,
                                   0, n, [this] { libraryaction(); }));
    popup.push_back(ListAction(QStringLiteral("Update library"), QStringLiteral("updlib"), 0, 0, n,
                               [this] { updatelibrary(); }));
    list = new korv::ListBlock(this, librarycolumns(single), popup);
    // hg is a shorthand for the list's grid and is null until here, so nothing that reads the
    // current row may run earlier. Loaded() follows once both pointers are set.
    hg = list->hg;
    Loaded();
}

Thwlibr42_f::Thwlibr42_f(QWidget *owner, bool crosscap, int winnum)
    : Thwlibr_f(owner, crosscap, winnum, true)
{}

void Thwlibr_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from libraries"));
    list->show();
}

QString Thwlibr_f::library() const
{
    // The row count is tested first, so no cell is read from an empty grid. deletelibrary() takes
    // the empty string to mean that there is nothing to delete.
    return hg->rowcount() > 0 ? hg->cell(col(1)) : QString();
}

QString Thwlibr_f::librarytype() const
{
    return hg->rowcount() > 0 ? hg->cell(col(2)) : QString();
}

QString Thwlibr_f::updatedialog() const
{
    if (hg->rowcount() == 0)
        return {};
    // In the single-server window v63 is false without asking checkvers(). Otherwise a SCSI row at
    // 6.3 gives Tupdlibrlocal63_f, while an ACSLS row gives Tupdlibracsls_f at any level.
    return korv::libraryupdatedialog(librarytype(), hg->cell(col(8)), m_single, !m_single && checkvers(630));
}

void Thwlibr_f::audit(const QString &checklabel)
{
    const korv::Quoted lib = korv::ispname(u"Library", library());
    if (!lib)
        return;
    if (myperformcmd(QStringLiteral("audit libr ") + lib.text + QStringLiteral(" checkl=") + checklabel,
                     QString()))
        list->message(QStringLiteral("Audit has been started"));
}

void Thwlibr_f::define(const QString &cls)
{
    // The class names are those registered by registerlibraries(); without a creator no dialog is
    // run. The empty strings hand over no existing library, as a new one is being defined.
    if (const auto create = korv::dialogcreator(cls))
        rundialog(create(this), QString(), QString(), QString());
    updatecontent();
}

void Thwlibr_f::deletelibrary()
{
    // The name is taken before the question is asked, so the command goes to the library that was
    // current when the menu entry was chosen.
    const QString name = library();
    if (name.isEmpty())
        return;
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete this library ?"),
                              plat::Buttons::YesNo) == plat::Answer::Yes) {
        const korv::Quoted lib = korv::ispname(u"Library", name);
        if (lib && myperformcmd(QStringLiteral("del libr ") + lib.text, QString()))
            list->message(QStringLiteral("Library has been deleted"));
    }
    updatecontent();
}

void Thwlibr_f::libraryaction()
{
    // Without a row there is no library to preselect, so the dialog is not opened. The list is not
    // rebuilt afterwards, unlike after a define or an update.
    if (const auto create = korv::dialogcreator(QStringLiteral("Tperfliba_f")); create && hg->rowcount() > 0)
        rundialog(create(this), library());
}

void Thwlibr_f::updatelibrary()
{
    const QString cls = updatedialog();
    const auto create = korv::dialogcreator(cls);
    // The class is empty for a row that has no update dialog, such as an EXTERNAL library whose
    // Lanfree is not YES; the menu entry then does nothing.
    if (cls.isEmpty() || !create)
        return;
    rundialog(create(this), library());
    updatecontent();
}
