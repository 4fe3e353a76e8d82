/*
 * Acts on the selected row of a list window's grid: one function edits a cell and sends old and
 * new text as a command, the other passes a cell's text to a dialog looked up by class name.
 * Neither goes on when the cell it needs is empty.
 */
#include "display/rowactions.h"

#include "core/editform.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "display/optionsed.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {

void renamerow(Tjtform &window, Theadgrid_f &hg, int col, const QString &verb, QStringView field, bool sync)
{
    // Read before editcell, since the command needs the name as it was.
    const QString old = hg.rowcount() > 0 ? hg.cell(col) : QString();
    if (old.isEmpty() || !hg.editcell(col, {}))
        return;
    const Quoted name = ispname(u"New name", pickedvalue());
    const Quoted from = ispname(field, old);
    if (!name || !from) {
        // When both names are refused, only the new one's error is shown.
        plat::showMessage(QStringLiteral("Error"), name ? from.error : name.error);
        return;
    }
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)window.myperformcmd(verb + u' ' + from.text + u' ' + name.text +
                                  (sync ? QStringLiteral(" sync=y") : QString()),
                              QString());
    window.updatecontent();
}

int rundialogfor(Tjtform &window, Theadgrid_f &hg, const QString &cls, int col)
{
    const DialogCreator create = dialogcreator(cls);
    if (!create)
        return kDialogCancel;
    const QString text = col >= 0 && hg.rowcount() > 0 ? hg.cell(col) : QString();
    if (col >= 0 && text.isEmpty())
        return kDialogCancel;
    return ::rundialog(create(&window), text);
}

} // namespace korv
