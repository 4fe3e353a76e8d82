#pragma once
// The console's registry key: the settings file "~/.config/Velmora/Korvane_client.ini".

#include <QSettings>

namespace korv {

QSettings consolekey();

} // namespace korv
