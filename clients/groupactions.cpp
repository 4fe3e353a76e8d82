/*
 * Carries out the group commands for two kinds of group with the same code. A GroupKind supplies
 * the wording and the command verbs, and the functions add the quoted group name and send the
 * result through the window passed in. Each step that is cancelled, refused or fails ends the
 * action before the next command is sent.
 */
#include "clients/groupactions.h"

#include "core/gettext.h"
#include "core/jform.h"
#include "core/refusal.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {

const GroupKind &nodegroups()
{
    // The strings fill GroupKind in the order of its fields: noun, define, members, remove,
    // describe. All are of one type, so the compiler does not notice two that are swapped, such as
    // the member and group deletions.
    static const GroupKind kind{QStringLiteral("node group"), QStringLiteral("def nodeg"),
                                QStringLiteral("del nodegroupm"), QStringLiteral("del nodeg"),
                                QStringLiteral("upd nodegroup")};
    return kind;
}

const GroupKind &collocgroups()
{
    static const GroupKind kind{QStringLiteral("collocation group"), QStringLiteral("def collocg"),
                                QStringLiteral("del collocm"), QStringLiteral("del collocg"),
                                QStringLiteral("upd collocgr")};
    return kind;
}

bool definegroup(Tjform &window, const GroupKind &kind)
{
    const QString name =
        asktext(&window, QStringLiteral("Enter the name of the new ") + kind.noun, QString());
    if (name.isEmpty())
        return false;
    // The noun with a capital first letter names the field in an error: "node group" becomes "Node
    // group". This needs a noun that is not empty.
    const Quoted n = ispname(kind.noun.at(0).toUpper() + kind.noun.mid(1), name);
    if (refused(n))
        return false;
    return window.myperformcmd(kind.define + u' ' + n.text, QString());
}

bool deletegroup(Tjform &window, const GroupKind &kind, const QString &group, bool withmembers)
{
    // The name is checked before the question, so a name that cannot be sent is never offered for
    // deletion.
    const Quoted g = ispname(u"Group", group);
    if (!g || plat::ui().messageBox(QStringLiteral("Attention"),
                                    QStringLiteral("Are you sure you want to delete %1 ?").arg(group),
                                    plat::Buttons::YesNo) != plat::Answer::Yes)
        return false;
    // Members go first, for example "del collocm GRP1 *" and then "del collocg GRP1". If the first
    // command fails, the group itself is kept.
    if (withmembers && !window.myperformcmd(QStringLiteral("%1 %2 *").arg(kind.members, g.text), QString()))
        return false;
    return window.myperformcmd(kind.remove + u' ' + g.text, QString());
}

// read is a reference to the caller's own flag, which reread is expected to set. Passed by value,
// the second test would still see the old false and the delete would be turned down.
bool membersknown(const QString &group, const bool &read, const std::function<void()> &reread)
{
    if (read || group.isEmpty())
        return true;
    reread();
    if (read)
        return true;
    plat::showMessage(QStringLiteral("Error"),
                      QStringLiteral("The members of %1 could not be read. Nothing was deleted.").arg(group));
    return false;
}

QString describegroup(Tjform &window, const GroupKind &kind, const QString &group, const QString &initial)
{
    const Quoted g = ispname(u"Group", group);
    if (!g)
        return {};
    const QString text =
        asktext(&window, QStringLiteral("Enter the description for this ") + kind.noun, initial);
    // An empty answer sends nothing, so the present description stays.
    if (text.isEmpty())
        return {};
    const Quoted d = ispvalue(u"Description", text);
    if (refused(d) ||
        !window.myperformcmd(QStringLiteral("%1 %2 desc=%3").arg(kind.describe, g.text, d.text), QString()))
        return {};
    // Returns the text as typed, not the quoted form that went into the command, so a caller can
    // show it as it is.
    return text;
}

std::vector<ListAction> groupactions(std::function<void()> define, std::function<void()> remove,
                                     std::function<void()> describe)
{
    return {
        ListAction(QStringLiteral("Define new group..."), QStringLiteral("defgroup"), 0, -1, {},
                   std::move(define)),
        ListAction(QStringLiteral("Delete group"), QStringLiteral("delgroup"), 0, 0, {}, std::move(remove)),
        ListAction(QStringLiteral("Update group description..."), QStringLiteral("updgroup"), 0, 0, {},
                   std::move(describe))};
}

} // namespace korv
