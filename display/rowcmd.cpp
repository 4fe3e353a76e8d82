/*
 * Runs a batch of row commands on a worker thread and brings the outcomes back to the GUI thread.
 * startrowcommands takes a slot and builds all requests, then the thread sends them in order. Each
 * failure is queued to the application object as a report call, and finish is queued last; it
 * frees the slot and calls done. The slot table is the state that batches share.
 */
#include "display/rowcmd.h"

#include "core/cmdrun.h"
#include "core/request.h"
#include "display/cmdrules.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/preparedrequest.h"
#include "wire/trace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace korv {
namespace {

// Busy slots per frame kind; a slot is taken and given back on the GUI thread.
std::array<std::array<std::atomic<bool>, kRowCmdSlots>, 2> g_slots{};

std::array<std::atomic<bool>, kRowCmdSlots> &slotsof(RowCmdKind kind)
{
    return g_slots[kind == RowCmdKind::Headgrid ? 0 : 1];
}

// The command text is kept beside its request because the error box quotes it.
struct Job
{
    PreparedRequest request;
    QString command;
};

// One row's outcome, shown on the GUI thread: a failure in a box with the row's command and
// the first output line, since the line alone does not say which of the rows failed.
void report(const Job &job, int rc, const QStringList &output)
{
    const CmdDisplay d =
        cmddisplay(CmdRunner::Cmd, QStringLiteral("1"), rc, job.request.server, job.command, output);
    // value(0) gives an empty string when there is no output line, so the box then shows the
    // command alone.
    if (d.show == CmdDisplay::Show::Box)
        plat::ui().messageBox(d.caption, job.command + u'\n' + d.lines.value(0), plat::Buttons::Ok);
}

} // namespace

int rowcommandsrunning(RowCmdKind kind)
{
    int n = 0;
    for (const std::atomic<bool> &s : slotsof(kind))
        n += s.load() ? 1 : 0;
    return n;
}

bool startrowcommands(RowCmdKind kind, const RowCmdBatch &batch, QObject *context,
                      std::function<void(int failed)> done)
{
    tracelog(QStringLiteral("docommand start"));
    std::array<std::atomic<bool>, kRowCmdSlots> &slots = slotsof(kind);
    int id = -1;
    // Takes the lowest free slot. Testing here and storing below needs no atomic exchange, because
    // slots change hands on one thread only.
    for (int i = 0; i < kRowCmdSlots && id < 0; ++i)
        if (!slots[size_t(i)].load())
            id = i;
    if (id < 0) {
        tracelog(QStringLiteral("No free commandthreads"));
        plat::ui().messageBox(QStringLiteral("Info"),
                              QStringLiteral("Too many commands running, try again later"),
                              plat::Buttons::Ok);
        return false;
    }
    slots[size_t(id)].store(true);

    // The requests are prepared here: the server and collector tables belong to this thread.
    auto jobs = std::make_shared<std::vector<Job>>();
    int unbuilt = 0;
    // Decided once for the batch: if p2 is shorter than p1, the later rows get an empty second
    // value.
    const bool two = !batch.p2.isEmpty();
    tracelog(QStringLiteral("Commandthread started : ") + batch.command +
             QStringLiteral(" number of parms : ") + QString::number(batch.p1.size()) +
             QStringLiteral(" id=") + QString::number(id));
    for (qsizetype i = 0; i < batch.p1.size(); ++i) {
        const Expansion cmd = formatrowcmd(batch.command, batch.p1[i], batch.p2.value(i), two);
        if (!cmd.ok()) {
            tracelog(QStringLiteral("Commandthread exception , id=") + QString::number(id) + u' ' +
                     cmd.error);
            // The other rows still run. With five rows, one unbuilt and two failing, done receives
            // 3.
            ++unbuilt;
            continue;
        }
        // A row without an entry in p3 gets the default target, the current server and collector.
        const RowCmdTarget target = batch.p3.value(i);
        jobs->push_back(
            {preparerequest(u'C', cmd.text, {}, {}, {}, target.server, target.collector), cmd.text});
    }

    QPointer<QObject> ctx(context);
    auto finish = [id, kind, ctx, done = std::move(done)](int failed) {
        // Freed whether or not context still exists, and before done runs, so that done can start
        // another batch in this slot.
        slotsof(kind)[size_t(id)].store(false);
        tracelog(QStringLiteral("Commandthread ended, id=") + QString::number(id));
        if (done && ctx)
            done(failed);
    };
    // The shared pointer keeps the jobs alive after this function returns. An empty batch also
    // passes through here and ends with done(0).
    QThread *thread = QThread::create([jobs, id, unbuilt, finish = std::move(finish)] {
        QObject *app = QCoreApplication::instance();
        int failed = unbuilt;
        for (size_t i = 0; i < jobs->size(); ++i) {
            const Job &job = (*jobs)[i];
            tracelog(QStringLiteral("Commandthread executing command ") + QString::number(i) +
                     QStringLiteral(" id=") + QString::number(id) + QStringLiteral(" server=") +
                     job.request.server);
            // Grid and rc are new for each command, so a failing row cannot report an earlier
            // row's output.
            plat::StringGrid grid;
            int rc = 0;
            runrequest(job.request, Receiver::of(grid), rc, nullptr, kCmdLimitSeconds);
            if (rc != 0) {
                ++failed;
                QStringList output;
                const int rows = std::min(grid.tag(), grid.rowCount());
                for (int r = 0; r < rows; ++r)
                    output.append(grid.cell(0, r));
                // Everything is captured by value, since the loop moves on before the GUI thread
                // gets to the report.
                QMetaObject::invokeMethod(
                    app, [job, rc, output] { report(job, rc, output); }, Qt::QueuedConnection);
            }
        }
        QMetaObject::invokeMethod(
            app, [finish, failed] { finish(failed); }, Qt::QueuedConnection);
    });
    // The thread object has no parent, so it has to delete itself once it has run.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    tracelog(QStringLiteral("docommand ended"));
    return true;
}

} // namespace korv
