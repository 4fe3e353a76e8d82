/*
 * Holds the installed port in an atomic pointer and falls back to a logging port while that
 * pointer is null, so ui() has a port to return even before setUi runs.
 */
#include "uiport.h"

#include <QtGlobal>

#include <atomic>

namespace plat {

std::optional<QString> UiPort::inputQuery(const QString &caption, const QString &prompt, const QString &, bool)
{
    qWarning("[%s] %s (no answer)", qUtf8Printable(caption), qUtf8Printable(prompt));
    return std::nullopt;
}

// run is not called here, so a port that leaves this method as it is logs the dialog and reports
// Cancel.
Answer UiPort::modalDialog(const QString &caption, const QString &text, const std::function<Answer()> &)
{
    qWarning("[%s] %s (not shown)", qUtf8Printable(caption), qUtf8Printable(text));
    return Answer::Cancel;
}

namespace {

class LoggingPort final : public UiPort
{
public:
    Answer messageBox(const QString &caption, const QString &text, Buttons buttons) override
    {
        qWarning("[%s] %s", qUtf8Printable(caption), qUtf8Printable(text));
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
        }
        return Answer::Cancel;
    }
};

LoggingPort g_logging;
std::atomic<UiPort *> g_port{nullptr};

} // namespace

UiPort &ui()
{
    UiPort *p = g_port.load();
    return p ? *p : g_logging;
}

void setUi(UiPort *port)
{
    // Only the pointer changes: a caller still holding the reference from ui() goes on using the
    // old port, which must outlive that use.
    g_port.store(port);
}

} // namespace plat
