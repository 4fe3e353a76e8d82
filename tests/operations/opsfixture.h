#pragma once
// The console on a simulated collector with three servers behind a recording front: SRV1 (the
// current server), SRV2 and SRV3, each at a version a test chooses, logged on as ADMIN with
// system authority on each. Rows of the generated demo data (administrators ADMIN, OPERATOR,
// HELPDESK; processes 101 and 102; administrative schedules; two restartable exports).
#include "core/editform.h"
#include "core/flatbutton.h"
#include "display/rowcmd.h"
#include "sim/collector/ispserver.h"
#include "tests/support/dialogsim.h"
#include "tests/support/simservers.h"

#include <QPushButton>

#include <QPointer>

namespace testsupport {

class OpsSim : public DialogSim
{
protected:
    void SetUp() override
    {
        DialogSim::SetUp();
        if (HasFatalFailure())
            return;
        slots[0] = slot;
        slots[1] = defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRV2"), 810,
                                QStringLiteral("srv2.example.net"));
        slots[2] = defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRV3"), 810,
                                QStringLiteral("srv3.example.net"));
        ASSERT_GE(slots[1], 0);
        ASSERT_GE(slots[2], 0);
        servarr.setcurrentcopy(0);
    }

    // The console's version of server i (0..2).
    void setversion(int i, int vers)
    {
        servarr.row(0)[slots[i]].setTsmvers(vers);
        servarr.row(-1)[slots[i]].setTsmvers(vers);
    }

    // A statement straight on server i, past the console; its rows' first cells.
    QStringList db(int i, const QString &sql, const QVariantList &args = {})
    {
        QStringList out;
        svc->collector().withIsp(slots[i], [&](sim::IspServer &s) {
            QList<QVariantList> rows;
            s.db().query(sql, args, &rows);
            for (const QVariantList &r : rows)
                out << r.value(0).toString();
            return sim::IspResult{};
        });
        return out;
    }

    // The commands (C requests) sent since the recorder was last cleared, with their servers.
    QStringList sent(const QString &key = QStringLiteral("C")) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.p1;
        return out;
    }

    // Shows a dialog created for the current server with its first text and waits until it
    // has filled itself.
    template <class D> D *opendialog(const QString &text1 = {})
    {
        auto *d = new D(nullptr);
        dialogs.append(d);
        if (!d->begindialog(text1))
            return nullptr;
        d->show();
        if (!spinUntil([d] { return d->formshown(); }))
            return nullptr;
        return d;
    }

    void TearDown() override
    {
        for (const QPointer<Teditform> &d : dialogs)
            delete d.data();
        DialogSim::TearDown();
    }

    // Waits for the background row commands to end.
    static bool rowcommandsdone()
    {
        return spinUntil([] { return korv::rowcommandsrunning(korv::RowCmdKind::Headgrid) == 0; });
    }

    int slots[3] = {-1, -1, -1};
    QList<QPointer<Teditform>> dialogs;
};

} // namespace testsupport
