/*
 * Shows the slot map of one vault in a grid and sends the requests that change it. The vault on
 * display is kept as a number in m_vault; the combo box and selectvault() set that number and
 * rebuild. A build reads the vault list first, looks the number up in it, and then asks for that
 * vault's slots. The list actions take a slot or a volume from the selected row, check it with the
 * korv name and number functions and send a V command. vaultrequest() and volumerequest() rebuild
 * afterwards by themselves, while setslot() leaves the rebuild to its caller.
 */
#include "storage/vaultcont.h"

#include "core/gettext.h"
#include "core/typedrequests.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/quoting.h"
#include "wire/servrec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// These positions must follow the order of the ListColumn entries in the constructor; a column put
// in before Owner would shift them.
constexpr int kSlotCol = 0, kVolumeCol = 1, kOwnerCol = 3;

} // namespace

Tvaultcont_f::Tvaultcont_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vaultcont_f"));
    setWindowTitle(QStringLiteral("Vault contents"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    // The tag is -1 for actions that need no selected row and 0 for those that read one.
    const auto act = [](const char *caption, const char *name, int tag, std::function<void()> fn) {
        return ListAction(QLatin1String(caption), QLatin1String(name), 0, tag, {}, std::move(fn));
    };
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Slot"), 35, -1, {}, 0, false),
         ListColumn(QStringLiteral("Volume"), 100, -1001),
         ListColumn(QStringLiteral("Arrived in vault"), 120), ListColumn(QStringLiteral("Owner"), 80),
         ListColumn(QStringLiteral("Status"), 120), ListColumn(QStringLiteral("Previous vol."), 100, -1001),
         ListColumn(QStringLiteral("Removed from vault"), 120)},
        {act("Add 20 empty locations", "addslots", -1, [this] { vaultrequest("P"); }),
         act("Locate a volume", "locatevol", -1,
             [this] {
                 const QString v = ::asktext(this, QStringLiteral("Enter the volume name"), {});
                 locate(v);
             }),
         act("Move to first free slot in this vault", "movefirst", 0, [this] { volumerequest("T"); }),
         act("Move volume to onsite storage", "moveonsite", 0, [this] { volumerequest("S"); }),
         act("Recall from vault", "recall", 0, [this] { volumerequest("X"); }),
         act("Remove empty slots at the end", "trimslots", -1, [this] { vaultrequest("D"); }),
         act("Remove volume from this slot", "clearslot", 0,
             [this] {
                 // An empty volume is how a slot is cleared. The rebuild follows only a stored
                 // change, so a refused one leaves the grid as it was.
                 if (setslot(list->hg->cell(kSlotCol), QString()))
                     updatecontent();
             }),
         act("Update volume content of selected cell", "editslot", 0, [this] {
             if (!list->hg->editcell(kVolumeCol, {}))
                 return;
             // The new text comes from pickedvalue(), not from the grid cell. Blanks alone trim to
             // an empty name, which clears the slot.
             if (setslot(list->hg->cell(kSlotCol), ::pickedvalue().trimmed()))
                 updatecontent();
         })});
    vaultselect = new QComboBox(this);
    vaultselect->setObjectName(QStringLiteral("vaultselect"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Select vault to display :"), this));
    row->addWidget(vaultselect);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // Qt sends activated only for a choice made by the user, so refilling the box in
    // buildcontent() does not start another build.
    connect(vaultselect, &QComboBox::activated, this, [this](int index) {
        if (busy())
            return;
        m_vault = vaultselect->itemData(index).toInt();
        updatecontent();
    });
    Loaded();
}

// The number is not checked here; if the vault list does not have it, buildcontent() shows no
// slots.
void Tvaultcont_f::selectvault(int number)
{
    m_vault = number;
    updatecontent();
}

void Tvaultcont_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    const int keeprow = list->hg->sel1;
    // The vault list; the vault shown is found again by its number, so that a vault added or
    // deleted elsewhere never puts the next action onto another vault.
    // A vault list that could not be read is told in the status line: no vault is shown then.
    korv::RequestResult vaults;
    // mydocmd() returns a result that report() takes directly; for downloadrecord() the result is
    // put together here, with one request asked.
    vaults.asked = 1;
    vaults.record(mytserv(), mytcol(), korv::downloadrecord(m_vaults, mytcol(), mytserv(), this));
    list->report(scope, vaults);
    // Entries left from an earlier good read must not count now; this makes the index below -1.
    if (!vaults.complete())
        m_vaults.setloaded(false);
    vaultselect->clear();
    // The vault number travels as item data, which both the activated handler and findData() rely
    // on.
    for (int n : m_vaults.inusevaults())
        vaultselect->addItem(m_vaults.name(n), n);
    // With vaults 2, 5 and 7 in the box and m_vault 5 the index is 1; once vault 2 is gone it is
    // 0, still vault 5. A number not found gives -1 but stays in m_vault, so the vault can come
    // back at a later build.
    const int index = m_vaults.loaded() ? vaultselect->findData(m_vault) : -1;
    vaultselect->setCurrentIndex(index);
    if (index < 0) {
        list->show();
        return;
    }
    list->report(scope,
                 mydocmd(u'V', QStringLiteral("M"), QString::number(m_vault), {}, {}, korv::Receiver::of(g)));
    // Owners arrive as server numbers of this window's collector.
    const tservrow &servers = servarr.row(mytcol());
    // A server entry not in use gives an empty name, and vaultowner() is left to deal with that.
    const auto name = [&servers](int n) {
        const tservrec &r = servers[n];
        return r.inuse() ? r.con(tservrec::conName) : QString();
    };
    for (int r = 0; r < g.rowCount(); ++r)
        if (!g.cell(kOwnerCol, r).isEmpty())
            g.setCell(kOwnerCol, r, korv::vaultowner(g.cell(kOwnerCol, r), name));
    list->show();
    // A kept row that a shorter list no longer has is not selected.
    if (keeprow >= 0 && keeprow < list->hg->rowcount() - 1)
        list->hg->selectrow(keeprow);
}

// False means that nothing was stored: no vault is chosen, the input is bad, or the request
// failed. Without a vault it returns with no message.
bool Tvaultcont_f::setslot(const QString &slot, const QString &volume)
{
    if (m_vault < 0)
        return false;
    const korv::Quoted s = korv::ispnumber(QStringLiteral("Slot"), slot, 1, 999999);
    // An empty name skips the name check, and the default Quoted has to test as good, or no slot
    // could be cleared.
    const korv::Quoted v =
        volume.isEmpty() ? korv::Quoted{} : korv::ispname(QStringLiteral("Volume"), volume);
    if (!s || !v) {
        // When both inputs are bad, the slot's error is the one told.
        plat::showMessage(QStringLiteral("Error"), s ? v.error : s.error);
        return false;
    }
    const auto p = proto::vaultSlotParams({QString::number(m_vault), s.text.toInt(), v.text.toUpper()});
    plat::StringGrid reply;
    return korv::reportstored(
        mydocmd(u'V', QStringLiteral("N"), p[0], p[1], p[2], korv::Receiver::of(reply)).rc,
        QStringLiteral("Slot %1 of %2 was not changed").arg(s.text, vaultname()), mytcol());
}

// Needs no chosen vault, since the request carries just the volume name. The answer goes into a
// box and the grid stays as it is.
void Tvaultcont_f::locate(const QString &typed)
{
    const QString volume = typed.trimmed().toUpper();
    if (volume.isEmpty())
        return;
    const korv::Quoted v = korv::ispname(QStringLiteral("Volume"), volume);
    if (!v) {
        plat::showMessage(QStringLiteral("Error"), v.error);
        return;
    }
    plat::StringGrid reply;
    if (!korv::reportread(mydocmd(u'V', QStringLiteral("O"), v.text, {}, {}, korv::Receiver::of(reply)).rc,
                          QStringLiteral("The location of ") + volume, mytcol()))
        return;
    QList<QStringList> rows;
    for (int r = 0; r < reply.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < reply.colCount(); ++c)
            cells.append(reply.cell(c, r));
        // Rows with nothing in any cell are dropped, so a blank reply reaches vaultlocatetext() as
        // an empty list.
        if (!cells.join(QString()).isEmpty())
            rows.append(cells);
    }
    plat::showMessage(QStringLiteral("Information"), korv::vaultlocatetext(volume, rows));
}

void Tvaultcont_f::vaultrequest(const char *sub)
{
    if (m_vault < 0)
        return;
    plat::StringGrid reply;
    korv::reportstored(
        mydocmd(u'V', QLatin1String(sub), QString::number(m_vault), {}, {}, korv::Receiver::of(reply)).rc,
        QStringLiteral("The slots of %1 were not changed").arg(vaultname()), mytcol());
    // The rebuild also follows a failed request, so the grid shows what the collector holds now.
    updatecontent();
}

QString Tvaultcont_f::selectedvolume() const
{
    return list->hg->cell(kVolumeCol);
}

void Tvaultcont_f::volumerequest(const char *sub)
{
    const korv::Quoted v = korv::ispname(QStringLiteral("Volume"), selectedvolume());
    if (!v) {
        plat::showMessage(QStringLiteral("Error"), v.error);
        return;
    }
    plat::StringGrid reply;
    const int rc = mydocmd(u'V', QLatin1String(sub), v.text, {}, {}, korv::Receiver::of(reply)).rc;
    // Every sub other than S and T gets the recall texts, so a new one needs texts of its own.
    const bool onsite = qstrcmp(sub, "S") == 0, first = qstrcmp(sub, "T") == 0;
    const QString notdone = onsite  ? QStringLiteral(" was not moved to onsite storage")
                            : first ? QStringLiteral(" was not moved to the first free slot")
                                    : QStringLiteral(" was not recalled from the vault");
    if (korv::reportstored(rc, v.text + notdone, mytcol())) {
        // The collector's own words; a reply without any says what was done.
        const QString said = reply.rowCount() > 0 ? reply.cell(0, 0).trimmed() : QString();
        const QString done = onsite  ? QStringLiteral(" was moved to onsite storage")
                             : first ? QStringLiteral(" was moved to the first free slot")
                                     : QStringLiteral(" was recalled from the vault");
        plat::showMessage(QStringLiteral("Info"), said.isEmpty() ? v.text + done : said);
    }
    updatecontent();
}

QString Tvaultcont_f::vaultname() const
{
    // Without a loaded list the number stands in for the name: vault 4 is then called "4" in
    // messages.
    return m_vaults.loaded() && m_vault >= 0 ? m_vaults.name(m_vault) : QString::number(m_vault);
}
