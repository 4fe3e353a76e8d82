#pragma once
// Runs the modal dialogs that the code under test opens through the UI port and acts in them as
// a user would; every other dialog goes to the scripted responder. A dialog that the action left
// open, or that a watched dialog shows to be stuck, is cancelled, so that a failing test cannot
// hang.

#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <type_traits>

namespace testsupport {

class DrivingUi final : public plat::UiPort
{
public:
    // Acts in the dialog; false when it must wait (its lists are still being filled) and be
    // called again on a later turn of the event loop.
    using Act = std::function<bool(QDialog *)>;
    using Stuck = std::function<bool(QDialog *)>;

    explicit DrivingUi(ScriptedUi &scripted)
        : m_scripted(scripted)
    {
        plat::setUi(this);
    }
    ~DrivingUi() override { plat::setUi(&m_scripted); }

    // Fills in and presses buttons once the dialog captioned caption (empty: the next modal
    // dialog, whatever its caption) is up. act returns nothing, or a bool as Act does.
    template <typename F> void drive(const QString &caption, F act)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F &, QDialog *>>)
            m_drives.push_back({caption,
                                [act](QDialog *d) mutable {
                                    act(d);
                                    return true;
                                },
                                nullptr});
        else
            m_drives.push_back({caption, [act](QDialog *d) mutable { return bool(act(d)); }, nullptr});
    }
    // Leaves the dialog to itself; cancels it once stuck() says it went wrong.
    void watch(const QString &caption, Stuck stuck)
    {
        m_drives.push_back({caption, nullptr, std::move(stuck)});
    }
    int pending() const { return int(m_drives.size()); }
    // The captions of the dialogs driven or watched, in order.
    QStringList driven;

    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override
    {
        return m_scripted.messageBox(caption, text, buttons);
    }
    std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &value,
                                      bool secret) override
    {
        return m_scripted.inputQuery(caption, prompt, value, secret);
    }
    plat::Answer modalDialog(const QString &caption, const QString &text,
                             const std::function<plat::Answer()> &run) override
    {
        if (m_drives.empty() || (!m_drives.front().caption.isEmpty() && m_drives.front().caption != caption))
            return m_scripted.modalDialog(caption, text, run);
        const Drive d = m_drives.front();
        m_drives.pop_front();
        driven << caption;
        bool acted = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            if (d.stuck) {
                if (d.stuck(dlg))
                    dlg->reject();
                return;
            }
            if (acted)
                return;
            acted = d.act(dlg);
            if (acted && dlg->isVisible())
                dlg->reject();
        });
        poll.start();
        const plat::Answer a = run();
        poll.stop();
        return a;
    }

private:
    struct Drive
    {
        QString caption;
        Act act;
        Stuck stuck;
    };
    ScriptedUi &m_scripted;
    std::deque<Drive> m_drives;
};

} // namespace testsupport
