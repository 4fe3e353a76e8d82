#pragma once
// Fixture of the operations dialog tests: the dialog simulator with one dialog opened the way
// rundialog opens it, and the server's version as the console records it.
#include "core/dialogblock.h"
#include "tests/support/dialogsim.h"

#include <QPointer>

namespace testsupport {

template <class Dialog = Tblockform> class OpsDialog : public DialogSim
{
protected:
    QPointer<Dialog> dlg;

    void TearDown() override
    {
        delete dlg;
        DialogSim::TearDown();
    }
    void setversion(int vers)
    {
        servarr.row(0)[slot].setTsmvers(vers);
        servarr.row(-1)[slot].setTsmvers(vers);
    }
    // Shows d with the texts of rundialog and waits until it has read what it shows.
    void open(Dialog *d, const QString &text1 = {}, const QString &text2 = {})
    {
        dlg = d;
        ASSERT_TRUE(dlg->begindialog(text1, text2));
        dlg->show();
        ASSERT_TRUE(spinUntil([this] { return dlg->formshown(); }));
    }
};

} // namespace testsupport
