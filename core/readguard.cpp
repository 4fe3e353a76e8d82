#include "readguard.h"

#include "platform/uiport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVariant>

namespace korv {
namespace {

// While a control shows "not read" it keeps here whether it was enabled before, and a spin box
// its own special value text.
constexpr char kNotReadEnabled[] = "korvNotReadEnabled";
constexpr char kNotReadSpecial[] = "korvNotReadSpecial";

} // namespace

ReadGuard::ReadGuard(QString what, From from)
    : m_what(std::move(what))
    , m_from(from)
{}

QString ReadGuard::refusal() const
{
    if (m_from == From::DataFolder)
        return QStringLiteral("%1 could not be read. Nothing is saved, so that what the data folder holds "
                              "stays as it is.")
            .arg(m_what);
    return QStringLiteral("%1 could not be read from the collector. Nothing is saved, so that the collector "
                          "keeps what it holds.")
        .arg(m_what);
}

bool ReadGuard::maystore() const
{
    if (m_read)
        return true;
    plat::showMessage(QStringLiteral("Error"), refusal());
    return false;
}

void shownotread(QWidget *w, bool notread)
{
    if (!w)
        return;
    const bool marked = w->property(kNotReadEnabled).isValid();
    auto *spin = qobject_cast<QAbstractSpinBox *>(w);
    if (!notread) {
        if (!marked)
            return;
        w->setEnabled(w->property(kNotReadEnabled).toBool());
        w->setProperty(kNotReadEnabled, QVariant());
        if (spin) {
            spin->setSpecialValueText(w->property(kNotReadSpecial).toString());
            w->setProperty(kNotReadSpecial, QVariant());
        }
        return;
    }
    if (!marked) {
        w->setProperty(kNotReadEnabled, !w->testAttribute(Qt::WA_ForceDisabled));
        if (spin)
            w->setProperty(kNotReadSpecial, spin->specialValueText());
    }
    // A spin box always shows a number; at its minimum it shows the special text instead.
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setSpecialValueText(QStringLiteral(" "));
        s->setValue(s->minimum());
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        d->setSpecialValueText(QStringLiteral(" "));
        d->setValue(d->minimum());
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->clear();
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        c->setCurrentIndex(-1);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        m->clear();
    } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
        // Radio buttons of a group cannot all be off while the group is exclusive.
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(exclusive);
    }
    w->setEnabled(false);
}

} // namespace korv
