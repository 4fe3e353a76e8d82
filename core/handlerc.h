#pragma once
// Return codes turned into dialogs: handlerc, the dialogs that renew credentials for it, and the
// queue through which command threads have their codes handled on the GUI thread, one dialog
// at a time.

#include "platform/secret.h"
#include "platform/stringgrid.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korv {

// What handlerc needs of a finished request.
struct RcContext
{
    int retcode = 0;
    int collector = -1;
    QString server;
    int servslot = -1;
    QString admin;
    uint64_t generation = 0; // credentials the request went out under
    QChar kind;
    QString p1;
    int limitseconds = 0; // the limited wait, for the 9993 text; 0: none (the collector's 9993)
    const plat::StringGrid *grid = nullptr;
    QString error; // why a refused request was not sent
};

// The logon unit's dialogs that renew credentials for handlerc: the re-logon dialog (53, 137)
// and the password change dialog (52, 9997). They run on the GUI thread; a renewal gives the
// credentials to use from now on, nothing when the user cancelled.
struct RenewRequest
{
    enum class Kind { Relogon, ChangePassword };
    Kind kind = Kind::Relogon;
    int collector = -1;
    QString server;
    QString admin;
    QString message; // the re-logon dialog's red line; empty for the password change
};
struct RenewedLogon
{
    QString admin;
    plat::Secret password;
};
using CredentialRenewer = std::function<std::optional<RenewedLogon>(const RenewRequest &)>;
// nullptr goes back to the default, which renews nothing.
void setcredentialrenewer(CredentialRenewer renewer);

// Return codes of command threads waiting for the GUI thread to handle them.
int pendinghandlerc();

// The text handlerc shows for a return code; empty when the code shows no message.
QString rcmessage(int retcode, int limitseconds);

// handlerc on the GUI thread from any thread: a command thread queues its code and blocks until
// the GUI thread has handled it.
int handlerconguithread(const RcContext &ctx);

} // namespace korv

// Shows what a return code calls for and returns the code, or kRcRepeat when the request
// should be sent again (renewed credentials, or credentials renewed since it was sent). GUI
// thread only; dialogs are shown one at a time.
int handlerc(const korv::RcContext &ctx);
