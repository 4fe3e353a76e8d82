/*
 * Shows how many licences of the known types one server uses and has registered, and sends new
 * counts. The build reads the licence list as text, splits it with listpairs() and makes grid rows
 * of it with licenserows(); a second request fetches the compliance state for the line under the
 * grid. A change goes the other way: the type text of the current row is looked up in kLicenses
 * for its file, and the typed text becomes a count.
 */
#include "operations/license.h"

#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "operations/options.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/protocol.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korv {

namespace {
// One known licence: key is the stem of the names in the reply, type the text in the grid, file
// the name sent with "reg lic". Each type text must stay unique, as licensefile() returns the
// first match.
struct LicenseKey
{
    const char *key, *type, *file;
};
// clang-format off
const LicenseKey kLicenses[] = {
    {"SPACEMAN", "Space management clients", "spacemgr.lic"},
    {"MGSYSLAN", "Managed system for LAN", "mgsyslan.lic"},
    {"MGSYSSAN", "Managed system for SAN", "mgsyssan.lic"},
    {"LIBSHARE", "Library sharing", "libshare.lic"},
    {"LIBRARY", "Managed libraries", "library.lic"},
    {"DRM", "Deduzu disaster recovery manager", "drm.lic"},
    {"ORACLE", "TDP for Oracle", "oracle.lic"},
    {"MSSQL", "TDP for MS SQL server", "mssql.lic"},
    {"MSEXCH", "TDP for MS Exchange", "msexch.lic"},
    {"LNOTES", "TDP for Lotus Notes", "lnotes.lic"},
    {"DOMINO", "TDP for Lotus Domino", "domino.lic"},
    {"INFORMIX", "TDP for Informix", "informix.lic"},
    {"SAPR3", "TDP for SAP R/3", "r3.lic"},
    {"ESS", "TDP for ESS", "ess.lic"},
    {"ESSR3", "TDP for ESS R/3", "essr3.lic"},
    {"EMCSYMM", "TDP for EMC Symmetrix", "emcsymm.lic"},
    {"EMCSYMR3", "TDP for EMC Symmetrix R/3", "emcsymr3.lic"},
    {"NDMP", "TDP for NDMP", "ndmp.lic"},
    {"DATARET", "Data retention", "dataret.lic"},
    {"VAVURARE", "ISP basic edition", "davuvire.daz"},
    {"DAVIZ", "ISP extended edition", "vavov.aza"},
    {"WAS", "TDP for WAS", "was.lic"},
};
// clang-format on
} // namespace

// Rows start from the _ACT names, so a key with only a _LIC value makes none. Whole names are
// compared in any letter case: drm_act matches DRM, DRMX_ACT does not. All pairs are searched
// again for the _LIC value, as it may stand before or after the _ACT one; if it occurs twice, the
// last counts.
QList<LicenseRow> licenserows(const QList<QPair<QString, QString>> &pairs)
{
    QList<LicenseRow> out;
    for (const auto &[name, value] : pairs) {
        for (const LicenseKey &k : kLicenses) {
            if (name.compare(QLatin1String(k.key) + QLatin1String("_ACT"), Qt::CaseInsensitive) != 0)
                continue;
            QString licensed;
            const QString lic = QLatin1String(k.key) + QLatin1String("_LIC");
            for (const auto &[n, v] : pairs)
                if (n.compare(lic, Qt::CaseInsensitive) == 0)
                    licensed = v;
            out.append({QLatin1String(k.type), value, licensed});
        }
    }
    return out;
}

// The text must match as the grid shows it, letter case included. licenserows() took it from the
// same table, so a listed row finds its file.
QString licensefile(const QString &type)
{
    for (const LicenseKey &k : kLicenses)
        if (type == QLatin1String(k.type))
            return QLatin1String(k.file);
    return {};
}

// After trimming, the first letter decides for words: " yes" gives 1 and "None" gives 0. Other
// text, the empty one too, is left to ispnumber() with the limits 0 to 999999999.
Quoted licensecount(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.startsWith(u'Y', Qt::CaseInsensitive))
        return {QStringLiteral("1"), {}};
    if (t.startsWith(u'N', Qt::CaseInsensitive))
        return {QStringLiteral("0"), {}};
    return ispnumber(u"Licensed", t, 0, 999999999);
}

} // namespace korv

Tlicense_f::Tlicense_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("license_f"));
    setWindowTitle(QStringLiteral("Licenses"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("License type"), 250},
         {QStringLiteral("In use"), 80},
         {QStringLiteral("Licensed"), 80}},
        {ListAction(QStringLiteral("Audit licenses"), QStringLiteral("auditlic"), 0, -1, {}, [this] { auditClick(); }),
         ListAction(QStringLiteral("Change registration"), QStringLiteral("changereg"), 0, 0, {}, [this] { changeClick(); })},
        {}, korv::kStatusLine);
    // clang-format on
    statbar = new QLabel(this);
    statbar->setObjectName(QStringLiteral("statbar"));
    list->layout->addWidget(statbar);
    Loaded();
}

void Tlicense_f::buildcontent()
{
    korv::BuildScope scope(*this);
    QByteArray raw;
    list->report(scope,
                 mydocmd(u'X', QStringLiteral("B"), QStringLiteral("-displ=list select * from licenses"), {},
                         {}, korv::Receiver::of(raw, proto::kMaxReplyLen)));
    const QList<korv::LicenseRow> rows = korv::licenserows(korv::listpairs(plat::cp1252::decode(raw)));
    plat::StringGrid &g = list->newrows();
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r, {rows[r].type, rows[r].inuse, rows[r].licensed});
    plat::StringGrid compliance;
    const korv::RequestResult read =
        list->report(scope, mydocmd(u'S', QStringLiteral("select compliance from licenses"), {}, {}, {},
                                    korv::Receiver::of(compliance)));
    // Red says the server is not compliant: a state that could not be read says neither.
    const QString state = read.complete() ? compliance.cell(0, 0) : QStringLiteral("(not read)");
    statbar->setText(QStringLiteral("Server license compliance : ") + state);
    // An unread state clears the style, so that the colour of an earlier build does not stay.
    // After a complete read only "valid", in any letter case, is green.
    statbar->setStyleSheet(!read.complete() ? QString()
                           : state.compare(QLatin1String("valid"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("color: green")
                               : QStringLiteral("color: red"));
    list->show();
}

void Tlicense_f::auditClick()
{
    if (myperformcmd(QStringLiteral("audit lic"), QString()))
        list->message(QStringLiteral("Audit license process has been started"));
}

// Typing "y" on the DRM row sends "reg lic file=drm.lic n=1". A count that is refused ends with a
// message and no request. After that check the window is rebuilt whether or not the server took
// the command, so the file must be looked up first, while the row is still there.
bool Tlicense_f::changeregistration(const QString &typed)
{
    if (typed.isEmpty() || list->hg->rowcount() == 0)
        return false;
    const korv::Quoted n = korv::licensecount(typed);
    if (!n) {
        plat::showMessage(QStringLiteral("Error"), n.error);
        return false;
    }
    const QString file = korv::licensefile(list->hg->cell(0));
    const bool ok =
        !file.isEmpty() &&
        myperformcmd(QStringLiteral("reg lic file=") + file + QStringLiteral(" n=") + n.text, QString());
    updatecontent();
    return ok;
}

void Tlicense_f::changeClick()
{
    if (list->hg->rowcount() > 0 && list->hg->editcell(2, {}))
        changeregistration(pickedvalue());
}

namespace korv {

void registerlicense()
{
    SmokeRecipe window;
    window.win = Tlicense_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tlicense_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tlicense_f(owner, crosscap, win); }, true,
         window});
}

} // namespace korv
