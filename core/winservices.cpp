/*
 * Neutral answers for windows that run without a shell, and the lookup that falls back to them, so
 * callers need no null check.
 */
#include "winservices.h"

#include "wire/globmod.h"

namespace korv {

WindowServices::~WindowServices() = default;

int WindowServices::startwindow(int, const QString &, const QString &, int)
{
    return -1;
}

void WindowServices::listwindow(Tjform *, const QString &) {}

void WindowServices::unlistwindow(Tjform *) {}

void WindowServices::windowclosed(Tjform *) {}

void WindowServices::windowactivated(Tjform *) {}

bool WindowServices::statusbusy()
{
    return false;
}

std::optional<ServerChoice> WindowServices::selectserver(Tjform *, int, bool)
{
    return std::nullopt;
}

QRect WindowServices::freearea(const QRect &)
{
    // A null rectangle intersects nothing, so placewindow falls back to the whole work area.
    return {};
}

bool WindowServices::haspreview() const
{
    return false;
}

void WindowServices::preview(Tjform *, QWidget *) {}

WindowServices &services()
{
    static WindowServices none;
    // Read anew on each call: a reference kept by a caller misses a later change of services.
    WindowServices *s = state().services;
    return s ? *s : none;
}

} // namespace korv
