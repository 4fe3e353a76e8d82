#pragma once
// The node selection frame of the session analysis: an editable drop-down of "All nodes", the
// wildcard prompt and the server's nodes, read as the condition on a summary's entity.

#include <QFrame>
#include <QString>
#include <QStringList>

class QComboBox;

namespace korv {

inline constexpr char16_t kAllNodesItem[] = u"All nodes";
inline constexpr char16_t kOwnSpecification[] = u"Write your own specification using wildcards";

struct NodeCondition
{
    QString text;  // " like '...'"
    QString error; // why a typed text was refused
};
// The condition for the chosen item (index into items) or, with index -1, for typed text:
// "All nodes" matches every node, an item itself, typed text in upper case with "*" as "%".
// The text goes into the literal with its quotes doubled.
NodeCondition nodecondition(const QStringList &items, int index, const QString &typed);

} // namespace korv

class Tnodeselect_f : public QFrame
{
    Q_OBJECT

public:
    explicit Tnodeselect_f(QWidget *owner = nullptr);

    QComboBox *nodecombo = nullptr;

    // Lists the nodes of the server (of domain when one is given) under "All nodes" and, with
    // freechoice, the wildcard prompt; the first item chosen.
    void init(const QString &domain, int collector, bool freechoice, const QString &server);
    // The condition to append to "entity" for the chosen item or the typed text.
    korv::NodeCondition data() const;
};
