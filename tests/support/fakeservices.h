#pragma once
// Window services for tests: each service is a function the test sets; one left empty does what
// the base does (nothing). Hand it to a window with setservices, or install it for the console
// with korv::state().services (CleanState takes it out again).

#include "core/jform.h"
#include "core/winservices.h"

#include <functional>

namespace testsupport {

class FakeServices final : public korv::WindowServices
{
public:
    std::function<int(int win, const QString &serv, const QString &initselect, int col)> onstartwindow;
    std::function<bool()> onstatusbusy;
    std::function<std::optional<korv::ServerChoice>(Tjform *owner, int minlevel, bool crosscap)>
        onselectserver;

    int startwindow(int win, const QString &serv, const QString &initselect, int col) override
    {
        return onstartwindow ? onstartwindow(win, serv, initselect, col)
                             : WindowServices::startwindow(win, serv, initselect, col);
    }
    bool statusbusy() override { return onstatusbusy ? onstatusbusy() : false; }
    std::optional<korv::ServerChoice> selectserver(Tjform *owner, int minlevel, bool crosscap) override
    {
        return onselectserver ? onselectserver(owner, minlevel, crosscap) : std::nullopt;
    }
};

} // namespace testsupport
