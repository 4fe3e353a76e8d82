/*
 * Describes the library define, update and action dialogs in tables and turns a filled dialog into
 * a server command. Small constexpr helpers copy catalogue controls and adapt the copies, the
 * tables gather them, and kDialogs ties a table to a class name, a kind and a command head.
 * Tlibdlg_f works from one such descriptor: picklists() fills the lists, filled() presets the
 * entries and so needs the lists ready, and command() reads the controls last. These three methods
 * branch on the descriptor's kind.
 */
#include "storage/libdlg.h"

#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <string_view>

namespace korv {

namespace {

using enum Ctl;
using enum Val;

// ---- the control catalogue ----------------------------------------------------------------------

// clang-format off
constexpr DialogControl cLibrname{.name = "librname", .label = "Library name :", .maxlen = 30, .help = "#220001"};
// No items here: the choices differ by dialog, so each table that shows the type supplies them
// through variant(). The library manager list below has none either, because picklists() fills it
// at run time.
constexpr DialogControl cLibt{.name = "libt", .label = "Library type :", .kind = List, .help = "#220002"};
constexpr DialogControl cScratchcat{.name = "scratchcat", .label = "Scratch category :", .deflt = "301", .help = "#220003", .val = Number, .lo = 1, .hi = 65279};
constexpr DialogControl cPrivatecat{.name = "privatecat", .label = "Private category :", .deflt = "300", .help = "#220004", .val = Number, .lo = 1, .hi = 65279};
constexpr DialogControl cAcsid{.name = "acsid", .label = "ACSID :", .help = "#220005", .val = Number, .lo = 0, .hi = 126};
constexpr DialogControl cMediat{.name = "mediat", .label = "Media type :", .maxlen = 16, .help = "#220006"};
constexpr DialogControl cWwn{.name = "wwn", .label = "World wide number :", .maxlen = 16, .help = "#220007"};
constexpr DialogControl cSer{.name = "ser", .label = "Serial number :", .maxlen = 64, .help = "#220008"};
constexpr DialogControl cPrim{.name = "prim", .label = "Library manager :", .kind = List, .help = "#220009"};
constexpr DialogControl cShare{.name = "share", .label = "Shared :", .kind = List, .items = "No|Yes", .deflt = "No", .help = "#220010"};
constexpr DialogControl cObeymountr{.name = "obeymountr", .label = "Obey mount retention :", .kind = List, .items = "Yes|No", .deflt = "Yes", .help = "#220011"};
constexpr DialogControl cLanf{.name = "lanf", .label = "Lanfree :", .kind = List, .items = "Yes|No", .deflt = "Yes", .help = "#220012"};
constexpr DialogControl cAutol{.name = "autol", .label = "Autolabel :", .kind = List, .items = "|NO|YES|OVERWRITE", .help = "#220013"};
constexpr DialogControl cWormscr{.name = "wormscr", .label = "WORM scratch category :", .help = "#220014", .val = Number, .lo = 1, .hi = 65279};
constexpr DialogControl cResetd{.name = "resetd", .label = "Reset drives :", .kind = List, .items = "|Yes|No", .help = "#220015"};
constexpr DialogControl cRelabelscr{.name = "relabelscr", .label = "Relabel scratch :", .kind = List, .items = "NO|YES", .deflt = "NO", .help = "#220016"};

// No ctlno, unlike the five controls after it: command() puts this library straight after the verb
// instead of sending it as a parameter.
constexpr DialogControl cActlibr{.name = "libr", .label = "Library :", .kind = List, .help = "#251001"};
constexpr DialogControl cAct{.name = "act", .label = "Action :", .kind = List, .ctlno = 1, .items = "Define|Delete", .deflt = "Define", .help = "#251002"};
constexpr DialogControl cSourc{.name = "sourc", .label = "Source :", .ctlno = 2, .maxlen = 64, .help = "#251003"};
constexpr DialogControl cPrev{.name = "prev", .label = "Preview :", .kind = List, .ctlno = 3, .items = "|No|Yes", .help = "#251004"};
constexpr DialogControl cDevi{.name = "devi", .label = "Device :", .ctlno = 4, .maxlen = 64, .help = "#251005"};
constexpr DialogControl cPref{.name = "pref", .label = "Prefix :", .ctlno = 5, .maxlen = 64, .help = "#251006"};
// clang-format on

// A catalogue control with its number, select column, version and condition on the library type.
constexpr DialogControl numbered(DialogControl c, int ctlno, const char *colname = "", int vers = 0,
                                 const char *type = "")
{
    c.ctlno = ctlno;
    c.colname = colname;
    c.vers = vers;
    // Without a type the control is unconditional. With one, column 0 of the query is compared
    // with it, which is why a table that uses this needs library_type in the precols of its
    // update() descriptor.
    if (*type) {
        c.condcol = 0;
        c.condopr = 1;
        c.condstr = type;
    }
    return c;
}

// A catalogue control with other items or default, in a group box.
constexpr DialogControl variant(DialogControl c, const char *items, const char *deflt, const char *group = "")
{
    // All three fields are overwritten, so an omitted group clears the one the control had.
    // variant(cShare, "|No|Yes", "") likewise replaces the catalogue default No with an empty one.
    c.items = items;
    c.deflt = deflt;
    c.group = group;
    return c;
}

// Also called with an empty group just to set a version: ingroup(cResetd, "", 54) leaves the
// control outside the boxes, so librarygroupsent() passes it for every type.
constexpr DialogControl ingroup(DialogControl c, const char *group, int vers = 0)
{
    c.group = group;
    c.vers = vers;
    return c;
}

constexpr DialogControl withhelp(DialogControl c, const char *help)
{
    c.help = help;
    return c;
}

// Define dialogs number their controls in table order so that pass 0 sets their defaults.
// A new library needs its name.
template <size_t N> constexpr std::array<DialogControl, N> defnumbers(std::array<DialogControl, N> rows)
{
    // In kDefClient librname keeps its catalogue number and becomes required, while prim gets 1.
    // In kDefLocal libt gets 1, autol 2 and so on up to ser with 11. The name is left out of the
    // count because command() writes it itself and sends only controls numbered above zero.
    int n = 0;
    for (DialogControl &c : rows) {
        if (std::string_view(c.name) != "librname")
            c.ctlno = ++n;
        else
            c.required = true;
    }
    return rows;
}

// clang-format off
constexpr auto kDefLocal = defnumbers(std::array{
    cLibrname,
    variant(cLibt, "Manual|SCSI|349X|External|ACSLS|RSM|VTL", "Manual"),
    cAutol,
    variant(cShare, "|No|Yes", ""),
    ingroup(cResetd, "", 54),
    ingroup(cScratchcat, "349X"), ingroup(cPrivatecat, "349X"), ingroup(cWormscr, "349X"),
    ingroup(cAcsid, "ACSLS"),
    ingroup(cMediat, "RSM"),
    ingroup(cRelabelscr, "SCSI / VTL"), ingroup(cSer, "SCSI / VTL"),
});

// This table and the next two have no libt control; their fixed type comes from the head in
// kDialogs. command() then works with an empty type, so a control put in a group box here would
// not be sent.
constexpr auto kDefClient = defnumbers(std::array{cLibrname, cPrim});
constexpr auto kDefExt = defnumbers(std::array{cLibrname, variant(cAutol, "|NO|YES|OVERWRITE", "YES")});
constexpr auto kDefFile = defnumbers(std::array{cLibrname, variant(cShare, "|No|Yes", "")});

constexpr auto kDefNdmp = defnumbers(std::array{
    cLibrname,
    variant(cLibt, "SCSI|349X|ACSLS", ""),
    cShare,
    cAutol,
    ingroup(cResetd, "SCSI", 54),
});

constexpr auto kDefSan = defnumbers(std::array{
    cLibrname,
    variant(cLibt, "SCSI|349X|File|ACSLS", ""),
    cShare,
    cAutol,
    ingroup(cResetd, "", 54),
    ingroup(cScratchcat, "349X"), ingroup(cPrivatecat, "349X"), ingroup(cWormscr, "349X"),
    ingroup(cAcsid, "ACSLS"),
    ingroup(cWwn, "SCSI"), ingroup(cSer, "SCSI"),
});

// This dialog serves several library types, so the conditions narrow it: the serial number and
// relabel controls belong to SCSI, the WORM category to 349X.
const DialogControl kUpdLocal[] = {
    cLibrname,
    numbered(cShare, 1, "shared"),
    numbered(cResetd, 2, "resetdrives", 54),
    numbered(cAutol, 3, "autolabel", 52),
    numbered(cSer, 4, "library_serial", 52, "SCSI"),
    numbered(cWormscr, 5, "wormscratch_cat", 53, "349X"),
    numbered(cRelabelscr, 6, "relabelscratch", 61, "SCSI"),
};

// The controls carry no version limits, since libraryupdatedialog() picks this dialog only for
// servers at 6.3 or later. It also offers the type itself, SCSI or VTL, the two types that lead
// here.
const DialogControl kUpdLocal63[] = {
    cLibrname,
    numbered(withhelp(variant(cLibt, "SCSI|VTL", ""), "#220017"), 1, "library_type"),
    numbered(cShare, 2, "shared"),
    numbered(cResetd, 3, "resetdrives"),
    numbered(variant(cAutol, "|No|Yes|Overwrite", ""), 4, "autolabel"),
    numbered(cSer, 5, "library_serial"),
    numbered(variant(cRelabelscr, "No|Yes", "No"), 6, "relabelscratch"),
};

const DialogControl kUpdAcsls[] = {cLibrname, numbered(cAcsid, 1, "acs_id"), numbered(cAutol, 2, "autolabel", 54)};
const DialogControl kUpdClient[] = {cLibrname, numbered(cPrim, 1, "primary_lib_mgr")};
const DialogControl kUpdExt[] = {cLibrname, numbered(cLanf, 1, "lanfree"), numbered(cObeymountr, 2, "obeymountretention")};

const DialogControl kPerfLibact[] = {cActlibr, cAct, cSourc, cPrev, cDevi, cPref};

using D = LibDialogDesc;

DialogSpec define(const char *caption, std::span<const DialogControl> controls)
{
    return DialogSpec{.caption = caption, .controls = controls, .verb = "def libr"};
}

DialogSpec update(const char *caption, std::span<const DialogControl> controls, const char *precols = "")
{
    return DialogSpec{.caption = caption, .controls = controls, .update = true, .query = "q libr",
                      .precols = precols, .from = "libraries", .key = "library_name", .verb = "upd libr"};
}

const LibDialogDesc kDialogs[] = {
    {"Tdeflibrlocal_f", define("Define a Library in a Local Area Network", kDefLocal), D::Define},
    {"Tdeflibrclient_f", define("Define a Library to a library client", kDefClient), D::Define, " libt=shared"},
    {"Tdeflibrext_f", define("Define an external library", kDefExt), D::Define, " libt=ext "},
    {"Tdeflibrfile_f", define("Define an external library", kDefFile), D::Define, " libt=file "},
    {"Tdeflibrndmp_f", define("Define a Library used for NDMP operations", kDefNdmp), D::Define, "", true},
    {"Tdeflibrsan_f", define("Define a Library in a SAN environment", kDefSan), D::Define, "", true},
    {"Tupdlibrlocal_f", update("Update a Library in a SAN environment", kUpdLocal, "library_type"), D::Update},
    {"Tupdlibrlocal63_f", update("Update Library", kUpdLocal63, "library_type"), D::Update},
    {"Tupdlibracsls_f", update("Update an ACSLS library", kUpdAcsls), D::Update},
    {"Tupdlibrclient_f", update("Update a library client", kUpdClient), D::Update},
    {"Tupdlibrext_f", update("Update an external library", kUpdExt), D::Update},
    {"Tperfliba_f", DialogSpec{.caption = "Perform library action", .controls = kPerfLibact, .verb = "perf libact",
                               .ok = "Execute"}, D::Action},
};
// clang-format on

} // namespace

std::span<const LibDialogDesc> librarydialogs()
{
    return kDialogs;
}

const LibDialogDesc *librarydialog(const QString &cls)
{
    for (const LibDialogDesc &d : kDialogs)
        if (cls == QLatin1String(d.cls))
            return &d;
    return nullptr;
}

bool librarygroupsent(const QString &group, const QString &libt, int vers)
{
    if (group.isEmpty())
        return true;
    // A SCSI library gets false at level 600 and true at 610; a VTL library still gets false at
    // 620 and true at 630.
    if (group == u"SCSI / VTL")
        return (libt == u"SCSI" && vers >= 610) || (libt == u"VTL" && vers >= 630);
    // The comparison is exact, so a box caption must equal an entry of the type list. With no type
    // chosen libt is empty and no named box is sent.
    return group == libt;
}

QString libraryupdatedialog(const QString &type, const QString &lanfree, bool single, bool v63)
{
    // In the single-server window v63 is ignored and SCSI gets Tupdlibrlocal_f. A VTL row there
    // skips this branch, matches nothing below and ends with the empty result.
    if (type == u"SCSI" || (type == u"VTL" && !single))
        return !single && v63 ? QStringLiteral("Tupdlibrlocal63_f") : QStringLiteral("Tupdlibrlocal_f");
    if (type == u"349X" || type == u"FILE")
        return QStringLiteral("Tupdlibrlocal_f");
    if (type == u"ACSLS")
        return QStringLiteral("Tupdlibracsls_f");
    if (type == u"SHARED")
        return QStringLiteral("Tupdlibrclient_f");
    if (type == u"EXTERNAL" && lanfree == u"YES")
        return QStringLiteral("Tupdlibrext_f");
    return {};
}

} // namespace korv

// The descriptor is kept by reference, so it has to outlive the dialog, as the static entries of
// kDialogs do. mid(1) drops the leading T: Tdeflibrlocal_f gets the object name deflibrlocal_f.
Tlibdlg_f::Tlibdlg_f(QWidget *owner, const korv::LibDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    setObjectName(QLatin1String(desc.cls).mid(1));
}

QString Tlibdlg_f::command() const
{
    using K = korv::LibDialogDesc;
    switch (m_desc.kind) {
    case K::Update:
        return Tblockform::command();
    case K::Action: {
        const korv::Quoted lib = korv::ispname(u"Library", combo("libr")->currentText());
        if (!lib) {
            plat::showMessage(QStringLiteral("Error"), lib.error);
            return {};
        }
        return QStringLiteral("perf libact ") + lib.text + cmdarg;
    }
    case K::Define:
        break;
    }
    const korv::Quoted name = korv::ispname(u"Library name", edit("librname")->text().trimmed());
    if (!name) {
        plat::showMessage(QStringLiteral("Error"), name.error);
        return {};
    }
    // Every group box is shown; the library type decides which of them are sent.
    QComboBox *type = findChild<QComboBox *>(QStringLiteral("libt"));
    const QString libt = type ? type->currentText() : QString();
    QString params;
    // Table order is parameter order. With type ACSLS in kDefLocal the loop hands the enabled ones
    // of libt, autol, share, resetd and acsid to addparm() and skips the 349X, RSM and SCSI / VTL
    // boxes.
    for (const korv::DialogControl &c : m_desc.spec.controls) {
        QWidget *w = findChild<QWidget *>(QLatin1String(c.name));
        if (c.ctlno <= 0 || !w || !w->isEnabled() ||
            !korv::librarygroupsent(QLatin1String(c.group), libt, tsmvers()))
            continue;
        // addparm() is not const while this override is, hence the cast. A missing value drops the
        // whole command, whereas an empty string merely adds nothing to it.
        const std::optional<QString> p = const_cast<Tlibdlg_f *>(this)->addparm(w, true);
        if (!p)
            return {};
        params += *p;
    }
    return QStringLiteral("def libr ") + name.text + QLatin1String(m_desc.head) + params;
}

void Tlibdlg_f::picklists()
{
    if (QComboBox *prim = findChild<QComboBox *>(QStringLiteral("prim")))
        korv::fillcombo(prim, [this](QStringList &l) { return listservers(l, QString(), mytcol, mytserv); });
    if (m_desc.kind == korv::LibDialogDesc::Action) {
        QComboBox *libr = combo("libr");
        korv::fillcombo(libr,
                        [this](QStringList &l) { return listlibraries(l, QString(), mytcol, mytserv); });
        // findText() gives -1 when the library is not in the list, which clears the selection
        // rather than leaving some other library chosen for the action.
        libr->setCurrentIndex(libr->findText(mydata));
    }
}

void Tlibdlg_f::filled()
{
    auto *name = findChild<QLineEdit *>(QStringLiteral("librname"));
    if (!name)
        return;
    if (m_desc.kind == korv::LibDialogDesc::Update) {
        name->setText(mydata);
        name->setEnabled(false);
        // Returning here keeps the first-server preset below from replacing the library manager of
        // an existing library client.
        return;
    }
    name->setText(mydata);
    // Index -1 clears whatever the list had preselected. Until a type is chosen,
    // librarygroupsent() sees an empty one and passes only the controls outside the boxes.
    if (m_desc.nolibt)
        combo("libt")->setCurrentIndex(-1);
    // The library manager of a new library client: the first server definition.
    if (QComboBox *prim = findChild<QComboBox *>(QStringLiteral("prim")); prim && prim->count() > 0)
        prim->setCurrentIndex(0);
}
