/*
 * Converts between the comma text of a node selection, its parsed parts and a readable
 * description, and builds the requests for named selection sets. Dialog input goes through
 * collectnodeselection, which checks that the chosen kind has its value and then has
 * nodeselectiontext write the text. In the other direction parsenodeselection splits a text, and
 * nodeseldescription words the result for the frame. The functions share no state, so they can be
 * called in any order.
 */
#include "display/nodesel.h"

#include "core/picklisttable.h"
#include "display/comboframe.h"
#include "display/nodeselfull.h"
#include "wire/commatext.h"

namespace korv {

namespace {

bool knownkind(QChar k)
{
    return QStringView(u"AEODPCS").contains(k);
}

} // namespace

NodeChoice parsenodeselection(const QString &selection)
{
    // A text that fails a check below leaves the default choice, kind A with no parm or nodes. The
    // kind letter is matched in either case: "s,n1,n2" gives kind S with nodes n1 and n2, while
    // "E,ab,cd" keeps only "ab".
    const QStringList items = fromcommatext(selection);
    NodeChoice c;
    if (items.size() < 2 || items.front().isEmpty())
        return c;
    const QChar k = items.front().front().toUpper();
    if (!knownkind(k))
        return c;
    c.kind = k;
    if (k == u'S')
        c.nodes = items.mid(1);
    else if (k != u'A')
        c.parm = items.value(1);
    return c;
}

QString nodeselectiontext(const NodeChoice &choice)
{
    switch (choice.kind.unicode()) {
    case u'S':
        // With no nodes this would be the single item "S", which parsenodeselection reads back as
        // all nodes; collectnodeselection therefore refuses an empty list first.
        return commatext(QStringList{QStringLiteral("S")} + choice.nodes);
    case u'E':
    case u'O':
    case u'D':
    case u'P':
    case u'C':
        return commatext({QString(choice.kind), choice.parm});
    default:
        return QString::fromLatin1(kAllNodes);
    }
}

QString nodeseldescription(const QString &selection)
{
    const QStringList items = fromcommatext(selection);
    // Checked here as well because parsenodeselection turns such a text into kind A, which would
    // be described as "All nodes" instead of staying empty. An unknown kind with two items, such
    // as "X,1", does read "All nodes".
    if (items.size() < 2 || items.front().isEmpty())
        return {};
    const NodeChoice c = parsenodeselection(selection);
    switch (c.kind.unicode()) {
    case u'E':
        return QStringLiteral("Nodes prefixed by ") + c.parm;
    case u'O':
        return QStringLiteral("Nodes postfixed by ") + c.parm;
    case u'D':
        return QStringLiteral("Nodes in domain ") + c.parm;
    case u'P':
        return QStringLiteral("Nodes on platform ") + c.parm;
    case u'C':
        return QStringLiteral("Nodes in group ") + c.parm;
    case u'S':
        return QString::number(c.nodes.size()) + QStringLiteral(" specific nodes");
    default:
        return QStringLiteral("All nodes");
    }
}

QString collectnodeselection(const NodeSelInput &in, QString *message, QString *focus)
{
    // Both pointers may be null. They are written only on failure, so after a success they still
    // hold what the caller put there; the empty return value is what tells the two apart.
    auto missing = [&](const char *text, const char *control) {
        if (message)
            *message = QLatin1String(text);
        if (focus)
            *focus = QLatin1String(control);
        return QString();
    };
    NodeChoice c;
    c.kind = in.kind;
    switch (in.kind.unicode()) {
    case u'E':
    case u'O':
        if (in.prepostfix.isEmpty())
            return missing("You need to specify the prefix or postfix string", "prepostfix");
        c.parm = in.prepostfix;
        break;
    case u'C':
        if (in.colgroup.isEmpty())
            return missing("You need to specify the collocation group", "listcolgroup");
        c.parm = in.colgroup;
        break;
    // An empty domain or platform is a list that could not be read (or holds nothing): no
    // selection is built from it.
    case u'D':
        if (in.domain.isEmpty())
            return missing("You need to specify the policy domain", "listdomain");
        c.parm = in.domain;
        break;
    case u'P':
        if (in.platform.isEmpty())
            return missing("You need to specify the platform", "listplatform");
        c.parm = in.platform;
        break;
    case u'S':
        if (in.checkednodes.isEmpty())
            return missing("You need to specify at least one node", "listspecific");
        c.nodes = in.checkednodes;
        break;
    default:
        c.kind = u'A';
        break;
    }
    return nodeselectiontext(c);
}

QString cleanprepostfix(const QString &text)
{
    QString out;
    for (const QChar ch : text.toUpper()) {
        const char16_t u = ch.unicode();
        // The ranges are plain ASCII, so accented letters, spaces and wildcards drop out: "ab c*1"
        // becomes "ABC1".
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || QStringView(u"_.-+&").contains(ch))
            out.append(ch);
    }
    return out;
}

QString setextension(const QString &setletter)
{
    // Any letter other than B or b, even an empty one, counts as a node set.
    return setletter.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 ? QStringLiteral(".vms")
                                                                           : QStringLiteral(".nos");
}

SetRequest setlistrequest(const QString &setletter)
{
    return {u'O', QStringLiteral("J"), setletter, {}};
}

SetRequest setloadrequest(const QString &setletter, const QString &name)
{
    return {u'O', QStringLiteral("K"), setletter, name};
}

SetRequest setsaverequest(const QString &setletter, const QString &name, const QString &selection)
{
    // Save and delete carry the full file name, "x.vms" for set x of letter B, whereas load sends
    // the letter and the bare name separately.
    return {u'P', QStringLiteral("E"), name + setextension(setletter), selection};
}

SetRequest setdeleterequest(const QString &setletter, const QString &name)
{
    return {u'Y', QStringLiteral("B"), {}, name + setextension(setletter)};
}

} // namespace korv

Tnodesel_f::Tnodesel_f(QWidget *owner)
    : Tselframe_f(owner, QStringLiteral("nodesel_f"), QStringLiteral("All nodes"), korv::kAllNodes,
                  korv::nodeseldescription)
{}

void Tnodesel_f::dropbutClick()
{
    runnodeselfull(this);
}
