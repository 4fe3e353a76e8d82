/*
 * Adds the choices by platform, domain and collocation group to a shared selection dialog and
 * turns its widgets into a node selection. The constructor puts the extra rows into the base
 * class's grid, and localformshow() fills their lists before the current selection is shown. On
 * the way back input() copies the widgets into a plain value, which collect() hands to
 * korv::collectnodeselection(); showown() works the other way, from a parsed choice to the
 * widgets.
 */
#include "display/nodeselfull.h"

#include "core/picklists.h"
#include "core/upperedit.h"
#include "display/comboframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const Tselfull_f::Captions kCaptions{"nodeselfull_f",
                                     "Node selection",
                                     "Node selection : ",
                                     "All nodes",
                                     "Nodes prefixed by :",
                                     "Nodes postfixed by :",
                                     "Specific nodes :",
                                     "A", // node sets (".nos")
                                     korv::kAllNodes,
                                     korv::nodeseldescription};

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    auto *r = new QRadioButton(QLatin1String(caption), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QComboBox *droplist(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// MatchFixedString ignores case, so "servers" finds "SERVERS". A text that is not in the list
// gives -1, which clears the selection instead of leaving the previous entry.
void selectitem(QComboBox *c, const QString &text)
{
    c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
}

} // namespace

Tnodeselfull_f::Tnodeselfull_f(QWidget *owner, Tnodesel_f *frame)
    : Tselfull_f(owner, frame, kCaptions)
{
    // Qt makes radio buttons with the same parent exclude one another, so a new button has to go
    // under kinds.
    radioplatform = radio(kinds, "radioplatform", "Nodes on platform :");
    listplatform = droplist(kinds, "listplatform");
    radiodomain = radio(kinds, "radiodomain", "Nodes in domain :");
    listdomain = droplist(kinds, "listdomain");
    radiocolgroup = radio(kinds, "radiocolgroup", "Nodes in collocation group :");
    listcolgroup = droplist(kinds, "listcolgroup");
    kindgrid->addWidget(radioplatform, 3, 0);
    kindgrid->addWidget(listplatform, 3, 1);
    kindgrid->addWidget(radiodomain, 4, 0);
    kindgrid->addWidget(listdomain, 4, 1);
    kindgrid->addWidget(radiocolgroup, 5, 0);
    kindgrid->addWidget(listcolgroup, 5, 1);
    finishlayout(6);

    // The prefix or postfix is kept in upper case and holds only what a node name can hold.
    korv::keepupper(prepostfix, korv::cleanprepostfix);
}

void Tnodeselfull_f::localformshow()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const int col = pmytcol;
    const QString serv = pmytserv;
    korv::fillcombo(listplatform, [&](QStringList &l) { return listplatforms(l, QString(), col, serv); });
    korv::fillcombo(listdomain, [&](QStringList &l) { return listdomains(l, QString(), col, serv); });
    // Collocation groups are asked for only when checkvers(530) holds; otherwise their list is not
    // filled and both widgets are disabled.
    const bool groups = checkvers(530);
    if (groups)
        korv::fillcombo(listcolgroup,
                        [&](QStringList &l) { return listcollocgroups(l, QString(), col, serv); });
    radiocolgroup->setEnabled(groups);
    listcolgroup->setEnabled(groups);
    for (QComboBox *c : {listplatform, listdomain, listcolgroup})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    fillnames([&](QStringList &nodes) { return listnodes(nodes, QString(), QString(), col, serv); });
    // selectitem finds only what a list already holds, so this comes after the filling, and after
    // the reset to the first entry, which would otherwise undo the choice.
    showselection();
    // Override cursors form a stack in Qt: this takes off the one set at the top, and a return
    // added in between would leave the busy cursor on.
    QGuiApplication::restoreOverrideCursor();
}

korv::NodeChoice Tnodeselfull_f::parse(const QString &selection) const
{
    return korv::parsenodeselection(selection);
}

// Returns false, without touching a widget, for a kind other than the three added here.
bool Tnodeselfull_f::showown(const korv::NodeChoice &c)
{
    switch (c.kind.unicode()) {
    case u'D':
        radiodomain->setChecked(true);
        selectitem(listdomain, c.parm);
        return true;
    case u'P':
        radioplatform->setChecked(true);
        selectitem(listplatform, c.parm);
        return true;
    case u'C':
        radiocolgroup->setChecked(true);
        selectitem(listcolgroup, c.parm);
        return true;
    default:
        return false;
    }
}

// With no button checked, kind keeps the default of NodeSelInput. The parameters are copied
// whatever the kind is, so a reader of the value has to go by kind to know which one counts.
korv::NodeSelInput Tnodeselfull_f::input() const
{
    korv::NodeSelInput in;
    if (radioprefix->isChecked())
        in.kind = u'E';
    else if (radiopostfix->isChecked())
        in.kind = u'O';
    else if (radioplatform->isChecked())
        in.kind = u'P';
    else if (radiodomain->isChecked())
        in.kind = u'D';
    else if (radiocolgroup->isChecked())
        in.kind = u'C';
    else if (radiospecific->isChecked())
        in.kind = u'S';
    in.prepostfix = korv::cleanprepostfix(prepostfix->text());
    in.platform = listplatform->currentText();
    in.domain = listdomain->currentText();
    in.colgroup = listcolgroup->currentText();
    for (int i = 0; i < listspecific->count(); ++i)
        if (listspecific->getchecked(i))
            in.checkednodes.append(listspecific->item(i));
    return in;
}

QString Tnodeselfull_f::collect(QString *message, QString *focus) const
{
    return korv::collectnodeselection(input(), message, focus);
}

void runnodeselfull(Tnodesel_f *frame)
{
    if (frame)
        korv::runselection(frame, new Tnodeselfull_f(frame, frame));
}
