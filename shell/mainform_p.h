#pragma once
// What the units of the main window share: the viewer option numbers and timings they read,
// and small helpers over the open-window table and the registry. Not for use outside the main
// window's own units.

#include "wire/utils.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <memory>

class QComboBox;
class QSettings;
class Tjform;
class Tservbutton;

namespace mainform_detail {

// The longest a pass waits for the collectors' server tables.
inline constexpr int kPassLimitSeconds = 10;
inline constexpr int kStatusIntervalMs = 60000;
inline constexpr int kFlashIntervalMs = 1000;
inline constexpr int kTrayFrameMs = 500;
inline constexpr int kProgressIntervalMs = 5000;
// A window that was getting data when the server changed is tried again this often.
inline constexpr int kSwitchRetryMs = 1000;
// The periodic check results window, opened by the attention panel.
inline constexpr int kAttentionWindow = 176;
// Viewer options: tray balloons on status changes, the window switch on a server change, the
// initial automatic update, the windows shown, and closing the windows before a configuration
// opens.
inline constexpr int kOptSwitchMode = 1;
inline constexpr int kOptInitialUpdate = 4;
inline constexpr int kOptNavigator = 26;
inline constexpr int kOptBackground = 27;
inline constexpr int kOptHints = 28;
inline constexpr int kOptCloseOnConfig = 33;
inline constexpr int kOptBalloons = 34;
inline constexpr int kOptGadgets = 35;
// The collector's mail log is read into a buffer of this size.
inline constexpr qsizetype kMailLogCapacity = 40000000;
// The colours of autocombo while an update runs and otherwise.
inline constexpr uint32_t kUpdatingColour = 0x80FF80;
inline constexpr uint32_t kIdleColour = 0xFFFFFF;

inline QColor colourOf(uint32_t tcolor)
{
    return QColor::fromRgb(fromTColor(tcolor));
}

void paintbutton(Tservbutton *but, uint32_t tcolor);
void paintcombo(QComboBox *combo, uint32_t tcolor);

// The registry of the running console, or one opened here (kept in own) without one.
QSettings &registry(std::unique_ptr<QSettings> &own);

// The open windows of the navigator's table, in slot order.
QList<QPointer<Tjform>> openwindowsnapshot();

} // namespace mainform_detail
