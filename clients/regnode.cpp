/*
 * Collects the fields of a node registration form into one server command, runs it and, when a
 * schedule is picked, sends a second command that ties the node to it. picklists() fills the
 * drop-downs from the server, then filled() fits the form to the server's level and loads the
 * presets. The presets live in one list of lines, `presets`, which the apply, save and delete
 * handlers share. A change is sent to the collector as the whole text, and the member follows only
 * once the store succeeded. The buttons that store ask presetsread first, so a file that failed to
 * read is not overwritten.
 */
#include "clients/regnode.h"

#include "clients/nodeforms.h"
#include "clients/nodepresets.h"
#include "core/cmdrun.h"
#include "core/gettext.h"
#include "core/jform.h"
#include "core/picklists.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The order of the pages is relied on by index: the constructor adds its buttons to page 3, and
// filled() shows or hides pages 1 and 2.
const korv::DialogSpec kSpec{.caption = "Register new node",
                             .controls = korv::regnodecontrols(),
                             .pages = "Below 5.2|5.2 to 6.1|6.2 and above|Configurations",
                             .verb = "reg no"};

const char kPresetFile[] = "nodesettings.txt";

// The controls a preset keeps, by key; edits keep their text, drop-downs their item index.
struct PresetControl
{
    // The name in the preset file; it may differ from the control's own name, as with "complist"
    // and "comp".
    const char *key;
    const char *control;
};
// presetvalues() writes in this order. A control that is neither an edit nor a drop-down would be
// saved as an empty value and skipped when a preset is applied. Domain and option set appear here
// by position and are saved a second time by name.
const PresetControl kPresetControls[] = {
    {"complist", "comp"},
    {"archdellist", "archdel"},
    {"nodetype", "nodetype"},
    {"backdellist", "backdel"},
    {"keepmplist", "keepmp"},
    {"edpassexp", "passexp"},
    {"edmaxmp", "maxnummp"},
    {"cloptlist", "cloptset"},
    {"domainlist", "domain"},
    {"edcontact", "contact"},
    {"edurl", "url"},
    {"emailaddress", "emailaddress"},
    {"userid", "userid"},
    {"autofslist", "autofsr"},
    {"valprotlist", "validate"},
    {"writepathlist", "datawrite"},
    {"readpathlist", "dataread"},
    {"sesinitlist", "sessioninit"},
    {"forcep", "forcep"},
    {"edtxngm", "txng"},
    {"edhla", "hla"},
    {"edlla", "lla"},
    {"dedup", "dedup"},
    {"roleoverride", "roleoverride"},
    {"backupinit", "backupinit"},
    {"authentication", "auth"},
    {"sslrequired", "ssl"},
    {"splitlargeobjects", "splitlargeob"},
    {"sessionsec", "sessionsec"},
};

} // namespace

Tregnode_f::Tregnode_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("regnode_f"));
    setProperty("Tag", 200);
    // Each button goes in just before the layout's last item, so that item stays last and the
    // buttons keep the order in which they are created.
    auto *box = qobject_cast<QVBoxLayout *>(pages->widget(3)->layout());
    auto button = [this, box](const QString &text, const char *name, bool enabled) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(enabled);
        box->insertWidget(box->count() - 1, b);
        return b;
    };
    // Saving and deleting need a chosen preset, so both start disabled until configcomboChange()
    // finds one.
    saveconfigbut = button(QStringLiteral("Save current configuration"), "saveconfigbut", false);
    deleteconfigbut =
        button(QStringLiteral("Delete the configuration shown above"), "deleteconfigbut", false);
    saveasnewbut = button(QStringLiteral("Save as a new configuration..."), "saveasnewbut", true);
    auto *optional =
        new QLabel(QStringLiteral("If you select a client schedule in the list below, then an association "
                                  "will be created for the new node to this schedule when the node is "
                                  "registered."),
                   this);
    optional->setWordWrap(true);
    if (auto *group = combo("schedcombo")->parentWidget())
        if (auto *form = group->layout())
            qobject_cast<QFormLayout *>(form)->insertRow(0, optional);
    // A button with ActionRole does not accept or reject the dialog, so the window stays open
    // after the click.
    saveandstaybut =
        buttonbox->addButton(QStringLiteral("Save and keep window open"), QDialogButtonBox::ActionRole);
    saveandstaybut->setObjectName(QStringLiteral("saveandstaybut"));
    statlab = new QLabel(this);
    statlab->setObjectName(QStringLiteral("statlab"));
    addbelow(statlab);

    connect(saveandstaybut, &QPushButton::clicked, this, &Tregnode_f::SaveandstaybutClick);
    addsender(saveandstaybut);
    connect(saveconfigbut, &QPushButton::clicked, this, &Tregnode_f::saveconfigbutClick);
    connect(deleteconfigbut, &QPushButton::clicked, this, &Tregnode_f::deleteconfigbutClick);
    connect(saveasnewbut, &QPushButton::clicked, this, &Tregnode_f::saveasnewbutClick);
    // activated fires when the user picks an entry, not on setCurrentIndex(). Code that moves
    // either drop-down must therefore call domainChange() or configcomboChange() itself, as
    // picklists() and loadpresets() do.
    connect(combo("domain"), &QComboBox::activated, this, &Tregnode_f::domainChange);
    connect(combo("configcombo"), &QComboBox::activated, this, &Tregnode_f::configcomboChange);
}

std::span<const Teditformrec> Tregnode_f::table()
{
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid.
    static const std::vector<Teditformrec> rows = korv::editrows(korv::regnodecontrols());
    return rows;
}

void Tregnode_f::picklists()
{
    QComboBox *domain = combo("domain");
    korv::fillcombo(domain, [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
    if (domain->count() > 0)
        domain->setCurrentIndex(0);
    QComboBox *clo = combo("cloptset");
    korv::fillcombo(
        clo, [this](QStringList &l) { return listoptionsets(l, QStringLiteral(" "), mytcol, mytserv); });
    clo->setCurrentIndex(0);
    // The schedules depend on the domain selected above, so this comes after that selection.
    domainChange();
}

void Tregnode_f::filled()
{
    // A hidden tab keeps its index, so the later pages do not move when the server is too old for
    // one of them.
    pages->setTabVisible(1, checkvers(520));
    pages->setTabVisible(2, checkvers(620));
    combo("dedup")->setEnabled(checkvers(620));
    labelof("dedup")->setEnabled(checkvers(620));
    loadpresets();
}

void Tregnode_f::domainChange()
{
    QComboBox *sched = combo("schedcombo");
    const QString domain = combo("domain")->currentText();
    korv::fillcombo(sched, [this, &domain](QStringList &l) {
        const int n = listclientschedules(l, domain, mytcol, mytserv);
        l.sort();
        // The blank entry goes in after the sort and stands for "no association": schedules B and
        // A give "", A, B. The result n was taken before it was added.
        l.prepend(QString());
        return n;
    });
    // Back to the blank entry, so a schedule chosen for the previous domain is not carried over to
    // the new one.
    sched->setCurrentIndex(0);
}

// --- presets ---------------------------------------------------------------------------------

int Tregnode_f::chosenslot() const
{
    // The slot is the entry's data, not its position, because "None" takes position 0 and slots
    // may have gaps. With slots 0 and 4 listed, position 2 yields slot 4. No selection counts as
    // no preset.
    const QComboBox *c = combo("configcombo");
    return c->currentIndex() < 0 ? korv::kNoPreset : c->currentData().toInt();
}

void Tregnode_f::loadpresets()
{
    QComboBox *c = combo("configcombo");
    c->clear();
    c->addItem(QStringLiteral("None"), korv::kNoPreset);
    plat::StringGrid g;
    int rc = 0;
    testcmd(u'O', QStringLiteral("X"), QLatin1String(kPresetFile), {}, {}, mytserv, korv::Receiver::of(g),
            mytcol, rc, nullptr, 0);
    // A failed read leaves the stored presets alone: only a file that was read and found
    // empty is created. The status line says why none are offered; a save is refused by the
    // guard with its own message.
    presetsread.setread(rc == 0);
    if (rc != 0 && !korv::lastrequestcancelled())
        statlab->setText(QStringLiteral("The stored node configurations could not be read: ") +
                         korv::failurereason(rc, korv::collectorname(mytcol < 0 ? currentcol : mytcol)));
    // Emptied before the guard is asked, so a failed read also drops what an earlier read had left
    // here.
    presets.clear();
    if (presetsread.isread()) {
        const QString text = g.tag() > 0 ? g.cell(0, 0) : QString();
        presets = korv::presetlines(text);
        // Fewer than six characters after trimming counts as an empty file. The fresh set is
        // assigned before it is stored, so the dialog can work with it even if that store is
        // refused.
        if (text.trimmed().size() < 6) {
            presets = korv::newpresets();
            storepresets(presets);
        }
        for (const auto &[slot, description] : korv::presetslots(presets))
            c->addItem(description, slot);
    }
    // The list returns to "None" after each load, also after a save or delete. The direct call
    // then disables the two buttons; the fields keep their values.
    c->setCurrentIndex(0);
    configcomboChange();
}

bool Tregnode_f::storepresets(const QStringList &lines)
{
    int rc = 0;
    testcmd(u'P', QStringLiteral("X"), QLatin1String(kPresetFile), korv::presettext(lines), {}, mytserv, {},
            mytcol, rc, nullptr, 0);
    // A refused store is told; the configurations kept stay as they were.
    if (!korv::reportstored(rc, QStringLiteral("The node configurations were not saved"), mytcol))
        return false;
    presets = lines;
    return true;
}

void Tregnode_f::configcomboChange()
{
    // Going back to "None" only switches the buttons off; values filled in by an earlier preset
    // remain.
    const int slot = chosenslot();
    const bool chosen = slot != korv::kNoPreset;
    saveconfigbut->setEnabled(chosen);
    deleteconfigbut->setEnabled(chosen);
    if (chosen)
        applypreset(slot);
}

void Tregnode_f::applypreset(int slot)
{
    if (slot < 0 || slot >= korv::kPresetSlots)
        return;
    // Remembered because setting the index below does not trigger domainChange().
    const QString domainbefore = combo("domain")->currentText();
    for (const PresetControl &p : kPresetControls) {
        const QString key = QLatin1String(p.key);
        if (auto *e = qobject_cast<QLineEdit *>(control(p.control))) {
            e->setText(korv::presetvalue(presets, slot, key));
        } else if (auto *c = qobject_cast<QComboBox *>(control(p.control))) {
            const int i = korv::presetindex(presets, slot, key);
            // The list may be shorter than when the preset was saved: index 7 in a list of five
            // entries falls back to the first.
            c->setCurrentIndex(i < c->count() ? i : 0);
        }
    }
    // The names, when the preset has them, win over the positions.
    const QString domain = korv::presetvalue(presets, slot, QLatin1String(korv::kPresetDomain));
    if (const int i = combo("domain")->findText(domain); !domain.isEmpty() && i >= 0)
        combo("domain")->setCurrentIndex(i);
    const QString clo = korv::presetvalue(presets, slot, QLatin1String(korv::kPresetOptionset));
    // Only a null name is passed over here, so an empty one can still match a blank entry. For the
    // domain an empty name is skipped too. A name no longer in the list leaves the position set
    // above.
    if (const int i = combo("cloptset")->findText(clo); !clo.isNull() && i >= 0)
        combo("cloptset")->setCurrentIndex(i);
    // domainChange() asks the server and clears the chosen schedule, so it runs only when the
    // domain really differs.
    if (combo("domain")->currentText() != domainbefore)
        domainChange();
}

QList<QPair<QString, QString>> Tregnode_f::presetvalues() const
{
    QList<QPair<QString, QString>> out;
    for (const PresetControl &p : kPresetControls) {
        // A drop-down without a selection has index -1 and is stored as 0.
        QString v;
        if (auto *e = qobject_cast<QLineEdit *>(control(p.control)))
            v = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(control(p.control)))
            v = QString::number(std::max(0, c->currentIndex()));
        out.append({QLatin1String(p.key), v});
    }
    // Positions shift when the server's lists change, so these two are kept by name as well;
    // applypreset() prefers the names.
    out.append({QLatin1String(korv::kPresetDomain), combo("domain")->currentText()});
    out.append({QLatin1String(korv::kPresetOptionset), combo("cloptset")->currentText()});
    return out;
}

void Tregnode_f::saveconfigbutClick()
{
    const int slot = chosenslot();
    if (!presetsread.maystore() || slot == korv::kNoPreset)
        return;
    // No reload follows, so the preset stays selected and its buttons stay enabled.
    storepresets(korv::savepreset(presets, slot, presetvalues()));
}

void Tregnode_f::saveasnewbutClick()
{
    if (!presetsread.maystore())
        return;
    // Looked up before the description is asked for, so the user does not type one in vain. A
    // negative slot means that none is free.
    const int slot = korv::freepreset(presets);
    if (slot < 0) {
        plat::showMessage(QStringLiteral("Information"), QStringLiteral("All 20 configurations are in use"));
        return;
    }
    const QString description =
        asktext(this, QStringLiteral("Enter the description of the new configuration"), {});
    if (description.trimmed().isEmpty())
        return;
    // The reload brings the new slot into the drop-down; after a refused store the list is left as
    // it is.
    if (storepresets(korv::savepreset(presets, slot, presetvalues(), description.trimmed())))
        loadpresets();
}

void Tregnode_f::deleteconfigbutClick()
{
    const int slot = chosenslot();
    if (!presetsread.maystore() || slot == korv::kNoPreset)
        return;
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete this configuration?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    if (storepresets(korv::deletepreset(presets, slot)))
        loadpresets();
}

// --- registering -----------------------------------------------------------------------------

bool Tregnode_f::registernode()
{
    // Nothing is sent while another command is running or when the form check fails.
    if (running() || !compsetup(3, rows()))
        return false;
    // No value at all stops the registration, whereas an empty string is a valid result and is
    // passed on.
    const std::optional<QString> forcep = addparm(combo("forcep"), true);
    if (!forcep)
        return false;
    korv::RegNode v;
    // The name loses surrounding blanks; the password is taken exactly as typed.
    v.name = edit("ednodename")->text().trimmed();
    v.password = edit("edpasswd")->text();
    v.type = combo("nodetype")->currentText();
    v.parms = cmdarg;
    v.userid = combo("userid")->currentText();
    v.dedup = combo("dedup")->currentText();
    v.forcep = *forcep;
    v.tsmvers = tsmvers();
    const korv::NodeCommand c = korv::regnodecommand(v);
    korv::showrefusal(c);
    if (c.text.isEmpty())
        return false;
    // The association names the new node, so it is tried only after the server has accepted the
    // registration.
    if (!performcmd(c.text, {}, mytcol, mytserv))
        return false;
    const QString sched = combo("schedcombo")->currentText();
    if (!sched.isEmpty()) {
        // Uses the domain for which the schedule list was filled, and the trimmed name that was
        // registered.
        const korv::NodeCommand a = korv::defassoccommand(combo("domain")->currentText(), sched, v.name);
        korv::showrefusal(a);
        if (!a.text.isEmpty()) // the command runner tells a failure in the log window
            (void)performcmd(a.text, {}, mytcol, mytserv);
    }
    // True even if the association failed: the node exists by now, and false would make the
    // callers treat it as not registered.
    return true;
}

void Tregnode_f::okbutClick()
{
    // After a failure the dialog stays open with everything the user typed.
    if (registernode())
        accept();
}

void Tregnode_f::SaveandstaybutClick()
{
    const QString name = edit("ednodename")->text().trimmed();
    if (registernode()) {
        statlab->setText(QStringLiteral("Node %1 has been registered").arg(name));
        // Only name and password are cleared, so the next node can be entered with the same
        // settings.
        edit("ednodename")->clear();
        edit("edpasswd")->clear();
        edit("ednodename")->setFocus();
    } else {
        statlab->setText(QStringLiteral("There was an error registering node %1").arg(name));
    }
}
