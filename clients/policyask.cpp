/*
 * Turns the user's answers into values a policy window can act on: an empty name or false means
 * that no command goes out.
 */
#include "clients/policyask.h"

#include "core/gettext.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {

QString asknewname(QWidget *owner, const QString &prompt, QStringView field)
{
    const QString typed = asktext(owner, prompt, QString());
    // Blanks alone count as no answer and bring no message, unlike a refused name.
    if (typed.trimmed().isEmpty())
        return {};
    const Quoted name = ispname(field, typed);
    if (!name)
        plat::showMessage(QStringLiteral("Error"), name.error);
    return name.text;
}

bool confirmed(const QString &question)
{
    return plat::ui().messageBox(QStringLiteral("Attention"), question, plat::Buttons::YesNo) ==
           plat::Answer::Yes;
}

} // namespace korv
