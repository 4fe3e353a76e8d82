#pragma once
// The scripted responder of the UI port: records the caption and text of every dialog the code
// under test raises (message boxes, input queries, modal dialogs and the re-logon and password
// change dialogs) and answers each from a queue. A dialog that finds the queue empty fails the
// test; so does an answer left over at the end.

#include "platform/uiport.h"

#include <QString>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace testsupport {

struct ShownDialog
{
    QString caption;
    QString text;
};

class ScriptedUi final : public plat::UiPort
{
public:
    // Installs itself as the UI port and as the credential renewer.
    ScriptedUi();
    ~ScriptedUi() override;

    // The next dialog is answered with a.
    void answer(plat::Answer a);
    // The next input query gets text.
    void answerInput(const QString &text);
    // The next re-logon or password change dialog ends with OK and these credentials (the
    // password change keeps the administrator). answer(Cancel) declines one.
    void renew(const QString &admin, const QString &password);
    // Runs while the next dialog is open, before it is answered (as if the user took time).
    void whileOpen(std::function<void()> fn);

    std::vector<ShownDialog> shown() const;
    int count() const;
    int unused() const;

    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override;
    std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &value,
                                      bool secret) override;
    plat::Answer modalDialog(const QString &caption, const QString &text,
                             const std::function<plat::Answer()> &run) override;

private:
    struct Scripted
    {
        plat::Answer answer = plat::Answer::Ok;
        QString input, admin, password;
    };
    std::optional<Scripted> next(const QString &caption, const QString &text);

    mutable std::mutex m_mutex;
    std::deque<Scripted> m_answers;
    std::vector<ShownDialog> m_shown;
    std::function<void()> m_whileOpen;
};

} // namespace testsupport
