#pragma once
// Popup handlers that list windows share: renaming the object of the selected row in its cell,
// and running a registered dialog for the selected row.

#include <QString>
#include <QStringView>

class Theadgrid_f;
class Tjtform;

namespace korv {

// Edits column col of the selected row in place; when the new name is accepted, sends
// "<verb> <old> <new>" (with " sync=y" when sync) through the window and rebuilds it. Names that
// are not plain ISP names are refused with a message naming field ("Node") or "New name".
void renamerow(Tjtform &window, Theadgrid_f &hg, int col, const QString &verb, QStringView field, bool sync);

// Runs the registered dialog class cls modally for the window with the text of column col of the
// selected row as its first text (col < 0: no text). Nothing runs for a class that is not
// registered or a row without that text. The dialog's modal result (kDialogOk for OK), else
// kDialogCancel.
int rundialogfor(Tjtform &window, Theadgrid_f &hg, const QString &cls, int col);

} // namespace korv
