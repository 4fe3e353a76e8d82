#pragma once
// The console's own UI port: message boxes, input queries and modal dialogs as widgets, always
// on the GUI thread (a call from another thread waits for the GUI thread to answer it).

#include "platform/uiport.h"

namespace korv {

class WidgetUi final : public plat::UiPort
{
public:
    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override;
    std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &value,
                                      bool secret) override;
    plat::Answer modalDialog(const QString &caption, const QString &text,
                             const std::function<plat::Answer()> &run) override;
};

// Runs fn on the GUI thread and waits for it; directly when called there (or without an
// application object).
void ongui(const std::function<void()> &fn);

} // namespace korv
