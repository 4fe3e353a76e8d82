/*
 * Reads, describes and collects selections of virtual machines on top of the node selection's
 * codec, and fits the shared selection frame and dialog to them. The frame's drop button opens the
 * dialog, which fills its list of names, shows the current selection and later gathers its
 * controls into a VmSelInput that becomes a selection text. Letters other than A, E, O and S are
 * held back before the node codec sees them.
 */
#include "display/vmsel.h"

#include "core/picklists.h"
#include "display/comboframe.h"
#include "display/nodesel.h"
#include "wire/commatext.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace korv {

namespace {

// The length test on the first item matters because only its first character is looked up:
// "EX,abc" would otherwise pass as E. A lower-case letter passes too.
bool validitems(const QStringList &items)
{
    return items.size() >= 2 && !items.front().isEmpty() && items.front().size() == 1 &&
           QStringView(u"AEOS").contains(items.front().front().toUpper());
}

} // namespace

// The VM kinds are the node selection's A, E, O and S: the texts are read and written by its codec.
VmChoice parsevmselection(const QString &selection)
{
    // The default VmChoice has kind A, so an unusable text reads as all VMs.
    if (!validitems(fromcommatext(selection)))
        return {};
    const NodeChoice n = parsenodeselection(selection);
    return {n.kind, n.parm, n.nodes};
}

QString vmselectiontext(const VmChoice &choice)
{
    // Kind A and unknown letters both end as "A,dummy"; parm and names are then dropped.
    return QStringView(u"EOS").contains(choice.kind)
               ? nodeselectiontext({choice.kind, choice.parm, choice.names})
               : QString::fromLatin1(kAllVms);
}

QString vmseldescription(const QString &selection)
{
    // Unlike parsevmselection, which turns "X,abc" into all VMs, the description stays empty here,
    // so a bad text can be told from a real choice of everything.
    if (!validitems(fromcommatext(selection)))
        return {};
    const VmChoice c = parsevmselection(selection);
    switch (c.kind.unicode()) {
    case u'E':
        return QStringLiteral("VMs prefixed by ") + c.parm;
    case u'O':
        return QStringLiteral("VMs postfixed by ") + c.parm;
    case u'S':
        return QString::number(c.names.size()) + QStringLiteral(" specific VMs");
    default:
        return QStringLiteral("All VMs");
    }
}

QString collectvmselection(const VmSelInput &in, QString *message, QString *focus)
{
    NodeSelInput n;
    n.kind = QStringView(u"EOS").contains(in.kind) ? in.kind : QChar(u'A');
    n.prepostfix = in.prepostfix;
    n.checkednodes = in.checked;
    const QString text = collectnodeselection(n, message, focus);
    // For kind S the node codec's message is replaced by one that speaks of VMs; the focus it
    // reported is left alone.
    if (text.isEmpty() && n.kind == u'S' && message)
        *message = QStringLiteral("You need to specify at least one VM");
    return text;
}

} // namespace korv

Tvmsel_f::Tvmsel_f(QWidget *owner)
    : Tselframe_f(owner, QStringLiteral("vmsel_f"), QStringLiteral("All VMs"), korv::kAllVms, korv::vmseldescription)
{}

void Tvmsel_f::dropbutClick()
{
    runvmselfull(this);
}

namespace {

const Tselfull_f::Captions kVmCaptions{"vmselfull_f",
                                       "VM selection",
                                       "VM selection : ",
                                       "All VMs",
                                       "VMs prefixed by :",
                                       "VMs postfixed by :",
                                       "Specific VMs :",
                                       "B", // virtual machine sets (".vms")
                                       korv::kAllVms,
                                       korv::vmseldescription};

} // namespace

Tvmselfull_f::Tvmselfull_f(QWidget *owner, Tvmsel_f *frame)
    : Tselfull_f(owner, frame, kVmCaptions)
{
    finishlayout(3);
}

void Tvmselfull_f::localformshow()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The names are read before the selection is shown, so that the names of a kind S selection
    // have rows to be ticked in.
    fillnames([this](QStringList &vms) { return listvms(vms, QString(), pmytcol, pmytserv); });
    showselection();
    QGuiApplication::restoreOverrideCursor();
}

korv::NodeChoice Tvmselfull_f::parse(const QString &selection) const
{
    const korv::VmChoice c = korv::parsevmselection(selection);
    return {c.kind, c.parm, c.names};
}

korv::VmSelInput Tvmselfull_f::input() const
{
    // With none of the three buttons checked, kind keeps its default A. The text and the ticked
    // names are gathered whatever the kind.
    korv::VmSelInput in;
    if (radioprefix->isChecked())
        in.kind = u'E';
    else if (radiopostfix->isChecked())
        in.kind = u'O';
    else if (radiospecific->isChecked())
        in.kind = u'S';
    in.prepostfix = prepostfix->text().trimmed();
    for (int i = 0; i < listspecific->count(); ++i)
        if (listspecific->getchecked(i))
            in.checked.append(listspecific->item(i));
    return in;
}

QString Tvmselfull_f::collect(QString *message, QString *focus) const
{
    return korv::collectvmselection(input(), message, focus);
}

void runvmselfull(Tvmsel_f *frame)
{
    // The frame serves as the dialog's owner and as its target; a null frame opens nothing.
    if (frame)
        korv::runselection(frame, new Tvmselfull_f(frame, frame));
}
