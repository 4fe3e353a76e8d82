#pragma once
// The navigator's fast path: a key per ISP command or console function, and what choosing it
// does. Typing filters the keys; choosing one opens a window, the command window, a dialog or
// a grid of the generic grid window, after a test of the current server's version.

#include <QList>
#include <QString>

#include <span>

struct tfastpathrec
{
    const char16_t *text; // the key shown in the list
    int typ;              // see FastpathType
    int data;             // window number, dialog or grid number
    int vers;             // lowest ISP version, 0 none (below 100: two digits)
};

namespace korv {

enum FastpathType {
    kFastNone = -1,   // not implemented in the console
    kFastWindow = 0,  // opens window data
    kFastCommand = 1, // opens the command window with the key as the command
    kFastDialog = 2,  // runs dialog data (1..4)
    kFastGrid = 3,    // shows grid data of the generic grid window
};

// The 438 keys in their order.
std::span<const tfastpathrec> fastpathtable();

// The rows whose key contains text, ignoring case, in table order; every row for an empty
// text.
QList<int> fastpathfilter(const QString &text);

// The dialog class and caption of a fast-path dialog number (1..4); nullptr for others.
const char *fastpathdialogclass(int data);
QString fastpathdialogcaption(int data);

// The version test of row ind against the current server's version: the message when the
// server is too old, empty otherwise.
QString fastpathversion(int ind, int tsmvers);

} // namespace korv
