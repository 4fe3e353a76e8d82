/*
 * Runs the dialogs that differ only in their control table, command start and success text.
 * picklists and filled prepare the controls, and okbutClick checks the input, has command build
 * the text and runs it.
 */
#include "operations/expform.h"

#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Only the pointers are kept, so the texts must outlive the dialog; string literals do.
Texpform::Texpform(QWidget *owner, const korv::DialogSpec &spec, const char *start, const char *named,
                   const char *message)
    : Tblockform(owner, spec)
    , m_start(start)
    , m_named(named)
    , m_message(message)
{}

void Texpform::picklists()
{
    const struct
    {
        const char *name;
        int (*filler)(QStringList &, const QString &, int, const QString &);
    } kLists[] = {{"dev", listdevclasses}, {"tos", listservers}, {"domain", listdomains}};
    for (const auto &l : kLists) {
        // A dialog takes part by naming a control "dev", "tos" or "domain"; a list it lacks is
        // skipped.
        auto *c = findChild<QComboBox *>(QLatin1String(l.name));
        if (!c)
            continue;
        korv::fillcombo(
            c, [this, &l](QStringList &items) { return l.filler(items, QString(), mytcol, mytserv); });
        // Nothing is sent for a list the user leaves alone.
        c->setCurrentIndex(-1);
    }
}

void Texpform::filled()
{
    if (m_named && !mydata.isEmpty())
        edit(m_named)->setText(mydata);
    // A preview of an export writes nothing, so it needs no device class: the list is off then.
    auto *preview = findChild<QComboBox *>(QStringLiteral("preview"));
    auto *dev = findChild<QComboBox *>(QStringLiteral("dev"));
    // The blank in "exp " matters: it keeps "expi inv" out. A device list that is already off
    // stays off.
    if (!preview || !dev || !QLatin1String(m_start).startsWith(QLatin1String("exp ")) || !dev->isEnabled())
        return;
    auto devstate = [this, preview, dev] {
        dev->setEnabled(preview->currentText().compare(u"Yes", Qt::CaseInsensitive) != 0);
        labelof("dev")->setEnabled(dev->isEnabled());
    };
    connect(preview, &QComboBox::currentTextChanged, this, devstate);
    devstate();
}

// An empty result means the name was refused and the user has been told; an empty name is simply
// left out.
QString Texpform::command() const
{
    QString cmd = QLatin1String(m_start);
    if (m_named) {
        const QString name = edit(m_named)->text().trimmed();
        if (!name.isEmpty()) {
            auto *label = qobject_cast<QLabel *>(labelof(m_named));
            const QString field = label ? label->text().remove(u':').trimmed() : QLatin1String(m_named);
            const korv::Quoted q = korv::ispname(field, name, true);
            if (!q) {
                plat::showMessage(QStringLiteral("Error"), q.error);
                return {};
            }
            cmd += u' ' + q.text;
        }
    }
    return cmd + cmdarg;
}

// A second click during a run is ignored, and a refused name sends nothing.
void Texpform::okbutClick()
{
    if (running() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    if (!cmd.isEmpty())
        runcommand(cmd, QLatin1String(m_message), !waits());
}
