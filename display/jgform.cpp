#include "display/jgform.h"

#include "core/topbar.h"
#include "platform/uiport.h"

Tjgform::Tjgform(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{}

void Tjgform::Loaded()
{
    // Printing and saving go through the print preview and the graphic export.
    if (!services().haspreview())
        for (Ttopbar_f *bar : findChildren<Ttopbar_f *>())
            bar->disableprintandsavebut();
}

bool Tjgform::checkforpoints(int points)
{
    if (points >= 2)
        return true;
    plat::showMessage(
        QStringLiteral("Information"),
        QStringLiteral(
            "There has not been enough data collected yet to show a line, wait another day or two."));
    return false;
}
