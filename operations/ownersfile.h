#pragma once
// "owners.txt", the node owner groups of one ISP server as the collector reads them: five CR LF
// lines per group (selection kind 0-4, title, owners as comma text, criterion, four option
// characters), stored sorted by kind. Widget-free, so that the collector's bytes are tested.

#include <QList>
#include <QString>
#include <QStringList>

namespace korv {

inline constexpr int kGroupLines = 5;

// The lines of the file; only whole groups (a cut or hand-edited tail is left out).
QStringList parseowners(const QString &text);
// The file's text: every line ended with CR LF.
QString ownerstext(const QStringList &lines);
// The groups ordered by kind, stable within a kind; a group whose kind line is none of "0" to
// "4" is dropped.
QStringList sortgroups(const QStringList &lines);

// One node as the node list shows it.
struct OwnedNode
{
    QString node, domain, platform;
};
// The title of the first group in file order that claims the node, empty for none. All
// comparisons ignore case: 0 named in the comma text, 1 name starts with, 2 name ends with (a
// name shorter than the postfix compared whole), 3 domain, 4 platform.
QString nodegroup(const QStringList &lines, const OwnedNode &node);

// The group to store from the editor's values, or the message that refuses it.
struct GroupEdit
{
    int kind = 0; // the criterion tab
    QString title;
    QStringList owners;  // memo lines
    QStringList members; // kind 0
    QString prefix, postfix, domain, platform;
    bool opt[4] = {true, false, true, true};
};
struct GroupLines
{
    QStringList lines; // five lines; empty when refused
    QString error;
};
GroupLines grouplines(const GroupEdit &edit);

// Stores group (five lines) over the group starting at line cur (-1: a new group) and sorts;
// gives the new lines and the first line of the stored group in them.
QStringList storegroup(const QStringList &lines, int cur, const QStringList &group, int *at);

} // namespace korv
