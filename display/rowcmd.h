#pragma once
// Row commands: one command for each selected row of a grid, run one after the other on a
// thread of their own so that the window stays usable. The thread never touches a widget: each
// row's outcome comes back to the GUI thread, where a failing row shows its error box, and the
// batch's completion is told there once its last command has ended.
//
// Each frame kind may have 51 batches running; one more is refused with a message.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace korv {

enum class RowCmdKind { Headgrid, Headgrid2 };
inline constexpr int kRowCmdSlots = 51;

// Where a row's command goes.
struct RowCmdTarget
{
    QString server;     // empty: the current server
    int collector = -1; // -1: the current collector
};

// One batch: the template with one "%s" (or two when p2 has entries), the first values, the
// second values and each row's target.
struct RowCmdBatch
{
    QString command;
    QList<QString> p1;
    QList<QString> p2;
    QList<RowCmdTarget> p3;
};

// Starts batch. done (when set) runs on the GUI thread after the last command has ended, unless
// context is gone by then, with the number of rows whose command failed (a row whose command
// could not be built counts as failed). False when all slots of kind are busy: "Too many
// commands running, try again later" is shown and nothing runs.
bool startrowcommands(RowCmdKind kind, const RowCmdBatch &batch, QObject *context,
                      std::function<void(int failed)> done = {});

// The batches of kind running now.
int rowcommandsrunning(RowCmdKind kind);

} // namespace korv
