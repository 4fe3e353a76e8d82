/*
 * Answers the console's dialogs from a queue that the test fills beforehand, so that none has to
 * be operated. Message boxes, queries, modal dialogs and logon renewals all go through next(),
 * which records the caption and text and takes the oldest answer. Answers must therefore be queued
 * in the order the dialogs come up, whatever their kind. A dialog that finds the queue empty fails
 * the test and gets a fallback result, and answers left over fail it on destruction.
 */
#include "scriptedui.h"

#include "core/request.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedUi::ScriptedUi()
{
    plat::setUi(this);
    korv::setcredentialrenewer([this](const korv::RenewRequest &r) -> std::optional<korv::RenewedLogon> {
        const bool change = r.kind == korv::RenewRequest::Kind::ChangePassword;
        const auto s = next(change ? QStringLiteral("Change password") : QStringLiteral("New logon"), r.message);
        if (!s || s->answer != plat::Answer::Ok)
            return std::nullopt;
        korv::RenewedLogon renewed;
        // A password change keeps the request's administrator, so the name given to renew() counts
        // only for a new logon.
        renewed.admin = change ? r.admin : s->admin;
        renewed.password.assign(s->password);
        return renewed;
    });
}

ScriptedUi::~ScriptedUi()
{
    // The renewer captured this object, so it must be gone before the object is.
    korv::setcredentialrenewer(nullptr);
    plat::setUi(nullptr);
    EXPECT_EQ(unused(), 0) << "scripted answers left unused";
}

void ScriptedUi::answer(plat::Answer a)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({a, {}, {}, {}});
}

void ScriptedUi::answerInput(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({plat::Answer::Ok, text, {}, {}});
}

void ScriptedUi::renew(const QString &admin, const QString &password)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({plat::Answer::Ok, {}, admin, password});
}

// Replaces a function still waiting; the next dialog of any kind uses it up.
void ScriptedUi::whileOpen(std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    m_whileOpen = std::move(fn);
}

std::vector<ShownDialog> ScriptedUi::shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

int ScriptedUi::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_shown.size());
}

int ScriptedUi::unused() const
{
    std::lock_guard lock(m_mutex);
    return int(m_answers.size());
}

std::optional<ScriptedUi::Scripted> ScriptedUi::next(const QString &caption, const QString &text)
{
    std::function<void()> whileOpen;
    {
        std::lock_guard lock(m_mutex);
        m_shown.push_back({caption, text});
        // Emptied before the call, so a dialog that the function itself opens does not run it
        // again.
        whileOpen = std::exchange(m_whileOpen, nullptr);
    }
    // Runs with the mutex released, so the function may queue answers or open a dialog. Such an
    // inner dialog is served first: with Yes and No queued, it takes Yes and the outer one No.
    if (whileOpen)
        whileOpen();
    std::lock_guard lock(m_mutex);
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected dialog [" << caption.toStdString() << "] " << text.toStdString();
        return std::nullopt;
    }
    std::optional<Scripted> s(std::move(m_answers.front()));
    m_answers.pop_front();
    return s;
}

plat::Answer ScriptedUi::messageBox(const QString &caption, const QString &text, plat::Buttons buttons)
{
    // A question is always captioned; a plain notice may go without, as the success texts of the
    // command runners, the version mismatch at start-up and the navigator's refusals do by design.
    EXPECT_TRUE(buttons == plat::Buttons::Ok || !caption.trimmed().isEmpty())
        << "a question without a caption: " << text.toStdString();
    const auto s = next(caption, text);
    if (s)
        return s->answer;
    return buttons == plat::Buttons::YesNo ? plat::Answer::No
           : buttons == plat::Buttons::Ok  ? plat::Answer::Ok
                                           : plat::Answer::Cancel;
}

std::optional<QString> ScriptedUi::inputQuery(const QString &caption, const QString &prompt, const QString &,
                                              bool)
{
    EXPECT_FALSE(caption.trimmed().isEmpty()) << "a query without a caption: " << prompt.toStdString();
    const auto s = next(caption, prompt);
    if (!s || s->answer != plat::Answer::Ok)
        return std::nullopt;
    // An Ok queued through answer() carries no text, so the query then gives an empty string, not
    // nullopt.
    return std::optional<QString>(s->input);
}

// The run function is left uncalled: the dialog is never executed, and only the scripted answer
// comes back.
plat::Answer ScriptedUi::modalDialog(const QString &caption, const QString &text, const std::function<plat::Answer()> &)
{
    const auto s = next(caption, text);
    return s ? s->answer : plat::Answer::Cancel;
}

} // namespace testsupport
