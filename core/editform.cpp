#include "core/editform.h"
#include "core/mnemonic.h"

#include "core/choicesread.h"
#include "core/cmdrun.h"
#include "core/combofit.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "core/helphints.h"
#include "core/hintdisp.h"
#include "core/jform.h"
#include "core/request.h"
#include "core/winframe.h"
#include "wire/trace.h"
#include "platform/cp1252.h"
#include "platform/softassert.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>

namespace {

const QString kError = QStringLiteral("Error");

// The busy cursor while the dialog fetches what it shows.
struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The colour of a label's text while it is enabled. A label disabled with its control (by
// version or condition) keeps the disabled colour, so that it stays grey with the control.
void setlabelcolour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, colour);
    label->setPalette(p);
}

// The first of the bound controls the user can change that is a drop-down whose choices could
// not be read and that holds no value: an empty value there was not chosen, and a command sent
// without it would take the server's default or be refused. It is named in a box; false then.
template <class Bindings> bool choicesgiven(const Bindings &bindings)
{
    for (const auto &b : bindings) {
        const auto *combo = qobject_cast<const QComboBox *>(b.ctl.data());
        if (!combo || korv::choicesread(combo) || !combo->isEnabled() || combo->isHidden() ||
            !combo->currentText().trimmed().isEmpty())
            continue;
        const auto *label = qobject_cast<const QLabel *>(b.label.data());
        QString field = label ? label->text().remove(u'&').trimmed() : QString();
        if (field.endsWith(u':'))
            field.chop(1);
        field = field.trimmed();
        plat::showMessage(kError, QStringLiteral("The choices of %1 could not be read, and none is given. "
                                                 "Nothing was sent: open the dialog again to read them.")
                                      .arg(field.isEmpty() ? b.name : field));
        return false;
    }
    return true;
}

} // namespace

Teditform::Teditform(QWidget *owner) : QDialog(owner)
{
    colnum.fill(-1);
    setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; } QComboBox { border: 1px solid #a0a0a0; }"));
}

Teditform::~Teditform() = default;

void Teditform::presettarget(const QString &serv, int col, int servnum)
{
    m_preset = Target{serv, col, servnum};
}

bool Teditform::begindialog(const QString &text1, const QString &text2, const QString &text3)
{
    if (m_designcaption.isNull())
        m_designcaption = windowTitle();
    if (m_preset) {
        mytserv = m_preset->serv;
        mytcol = m_preset->col;
        mytservnum = m_preset->servnum;
    } else if (auto *owner = qobject_cast<Tjform *>(parentWidget())) {
        mytserv = owner->mytserv();
        mytcol = owner->mytcol();
        mytservnum = owner->mytservnum();
        // A window over several servers without a selected row names no single server.
        if (mytcol < -1 || mytserv.isEmpty()) {
            plat::showMessage(kError, QStringLiteral("No server is selected"));
            return false;
        }
    } else {
        mytservnum = servernum;
        mytcol = -1;
        mytserv = servernum >= 0 ? servarr.row(-1)[servernum].con(tservrec::conName) : QString();
    }
    // A dialog about the console itself (its "consolewide" property set) names no server.
    setWindowTitle(property("consolewide").toBool() ? m_designcaption
                                                    : mytserv + QStringLiteral(" : ") + m_designcaption);
    mydata = text1;
    mydata2 = text2;
    mydata3 = text3;
    m_grid = std::make_unique<plat::StringGrid>();
    datagrid = m_grid.get();
    return true;
}

int Teditform::rundialog(const QString &text1, const QString &text2, const QString &text3)
{
    return ::rundialog(this, text1, text2, text3);
}

int rundialog(Teditform *dialog, const QString &text1, const QString &text2, const QString &text3)
{
    if (!dialog)
        return kDialogCancel;
    // The dialog goes with its owner when the owner is closed while it runs.
    const QPointer<Teditform> guard(dialog);
    int result = kDialogCancel;
    if (dialog->begindialog(text1, text2, text3)) {
        const plat::Answer a = plat::ui().modalDialog(dialog->windowTitle(), dialog->mydata, [guard] {
            korv::givemnemonics(guard);
            return guard && guard->exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
        });
        if (a == plat::Answer::Ok && guard)
            result = kDialogOk;
    }
    if (guard) {
        guard->datagrid = nullptr;
        guard->m_grid.reset();
        guard->deleteLater();
    }
    return result;
}

korv::RequestResult Teditform::initfill(const QString &query)
{
    tracelog(QStringLiteral("initfill start"));
    buf.clear();
    int rc = 0;
    testcmd(u'X', QStringLiteral("B"), query, {}, {}, mytserv, korv::Receiver::of(buf, kBufText), mytcol, rc, nullptr,
            0);
    if (buf.size() > kBufText)
        buf.truncate(kBufText);
    korv::RequestResult result;
    result.asked = 1;
    result.record(mytserv, mytcol, rc);
    result.count = int(buf.size());
    // A detail text that could not be read is said where it would stand: the notice takes its
    // place, so that the panel's own key ("#2xx") shows it again rather than an empty detail.
    if (!korv::answered(rc) && !korv::lastrequestcancelled())
        buf = plat::cp1252::encode(QStringLiteral("The details of this object could not be read: ") +
                                   failurewords(rc));
    if (myhd)
        myhd->disp_detail(detailtext());
    tracelog(QStringLiteral("initfill end"));
    return result;
}

QString Teditform::detailtext() const
{
    const qsizetype end = buf.indexOf('\0');
    return plat::cp1252::decode(end < 0 ? buf : buf.left(end));
}

const plat::StringGrid &Teditform::grid() const
{
    static const plat::StringGrid empty;
    return datagrid ? *datagrid : empty;
}

QString Teditform::failurewords(int rc) const
{
    return korv::failurereason(rc, korv::collectorname(mytcol < 0 ? currentcol : mytcol));
}

int Teditform::tsmvers() const
{
    return servarr.row(mytcol)[mytservnum].tsmvers();
}

bool Teditform::checkvers(int minvers) const
{
    return korv::editversok(minvers, tsmvers());
}

bool Teditform::compsetup(int pass, std::span<const Teditformrec> rows)
{
    tracelog(QStringLiteral("compsetup start %1").arg(pass));
    bool ok = true;
    switch (pass) {
    case 0:
    case 2:
        for (const Binding &b : m_bindings) {
            if (!b.ctl || b.ctlno < 1)
                continue;
            const Teditformrec *row = korv::editrow(rows, b.ctlno);
            if (!KORV_SOFT_ASSERT(row))
                continue;
            const bool versok = checkvers(row->vers);
            if (pass == 2 && versok && b.ctlno <= korv::kMaxCtlNo && colnum[size_t(b.ctlno)] >= 0) {
                const QString cell = grid().cell(colnum[size_t(b.ctlno)], 0);
                if (auto *edit = qobject_cast<QLineEdit *>(b.ctl))
                    edit->setText(cell);
                else if (auto *combo = qobject_cast<QComboBox *>(b.ctl)) {
                    QStringList items;
                    for (int i = 0; i < combo->count(); ++i)
                        items.append(combo->itemText(i));
                    const int at = korv::comboindex(items, cell);
                    combo->setCurrentIndex(at);
                    // A value read that an editable list lacks (a pool its list could not offer)
                    // is shown as read: emptied, it would be sent as a cleared value.
                    if (at < 0 && combo->isEditable())
                        combo->setEditText(cell.trimmed());
                }
            }
            const bool wasenabled = !b.ctl->testAttribute(Qt::WA_ForceDisabled);
            b.ctl->setEnabled(wasenabled && versok && korv::editcondition(*row, grid()));
            if (b.label)
                b.label->setEnabled(b.ctl->isEnabled());
        }
        break;
    case 1: {
        const QList<korv::EditValue> values = editvalues();
        dbcols = korv::collectcolumns(values, rows, tsmvers(), preselects, colnum);
        break;
    }
    case 3: {
        if (!choicesgiven()) {
            cmdarg.clear();
            ok = false;
            break;
        }
        const korv::ParmResult r = korv::buildcmdarg(editvalues(), rows, tsmvers(), grid());
        cmdarg = r.refused ? QString() : r.text;
        ok = shown(r).has_value();
        break;
    }
    default:
        KORV_SOFT_ASSERT(pass >= 0 && pass <= 3);
        break;
    }
    tracelog(QStringLiteral("compsetup end %1").arg(pass));
    return ok;
}

void Teditform::setselection(QComboBox *combo, int p, const QString &text)
{
    if (p < 1 || text.size() < p)
        return;
    const QChar want = text.at(p - 1);
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (item.size() >= p && item.at(p - 1) == want)
            found = i;
    }
    if (found >= 0)
        combo->setCurrentIndex(found);
}

void Teditform::display(const QString &key)
{
    if (key.isEmpty())
        return;
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!myhd || !myhd->isAncestorOf(label))
            setlabelcolour(label, normal);
    }
    if (!myhd)
        return;
    myhd->clear();
    if (!key.startsWith(u'#'))
        return;
    if (key.startsWith(QStringView(korv::kDetailKey), Qt::CaseInsensitive)) {
        myhd->disp_detail(detailtext());
        return;
    }
    for (QLabel *label : labels) {
        if (myhd->isAncestorOf(label) || label->toolTip() != key)
            continue;
        setlabelcolour(label, QColor(0xFF, 0, 0));
        QString caption = label->text();
        caption.remove(u'&');
        if (caption.endsWith(u':'))
            caption.back() = u' ';
        myhd->head->setText(caption);
    }
    myhd->disp_option(korv::helphints().text(key, u"\n"));
}

std::optional<QString> Teditform::shown(const korv::ParmResult &r)
{
    for (const QString &m : r.messages)
        plat::showMessage(kError, m);
    if (r.refused)
        return std::nullopt;
    return r.text;
}

std::optional<QString> Teditform::addparm(QWidget *ctl, bool checkquotes)
{
    return shown(korv::addparm(editvalue(ctl), checkquotes));
}

std::optional<QString> Teditform::addparm2(QWidget *ctl)
{
    return shown(korv::addparm2(editvalue(ctl)));
}

void Teditform::bind(QWidget *ctl, const QString &name, int ctlno, int tag, QWidget *label)
{
    if (!KORV_SOFT_ASSERT(ctl))
        return;
    ctl->setObjectName(name);
    m_bindings.append({ctl, label, name, ctlno, tag});
}

QList<QWidget *> Teditform::boundcontrols() const
{
    QList<QWidget *> out;
    for (const Binding &b : m_bindings)
        out.append(b.ctl);
    return out;
}

const Teditform::Binding *Teditform::binding(const QWidget *ctl) const
{
    for (const Binding &b : m_bindings) {
        if (b.ctl == ctl)
            return &b;
    }
    return nullptr;
}

korv::EditValue Teditform::editvalue(QWidget *ctl) const
{
    korv::EditValue v;
    if (!ctl)
        return v;
    const Binding *b = binding(ctl);
    v.name = b ? b->name : ctl->objectName();
    v.ctlno = b ? b->ctlno : 0;
    // Of an object whose values were not found, nothing was read that an emptied field would
    // clear: no field is always sent, only those filled in.
    v.tag = b && !m_notfound ? b->tag : 0;
    if (auto *edit = qobject_cast<QLineEdit *>(ctl)) {
        v.kind = korv::EditKind::Text;
        v.text = edit->text();
        v.secret = edit->echoMode() != QLineEdit::Normal;
    } else if (auto *combo = qobject_cast<QComboBox *>(ctl)) {
        v.kind = korv::EditKind::Combo;
        v.text = combo->currentText();
    } else {
        v.kind = korv::EditKind::Other;
        v.text = ctl->property("text").toString();
    }
    return v;
}

QList<korv::EditValue> Teditform::editvalues() const
{
    QList<korv::EditValue> out;
    for (const Binding &b : m_bindings) {
        if (b.ctl)
            out.append(editvalue(b.ctl));
    }
    return out;
}

bool Teditform::selectcurrent(const QString &select, NoRow norow, const QString &object)
{
    if (!datagrid) {
        m_grid = std::make_unique<plat::StringGrid>();
        datagrid = m_grid.get();
    }
    datagrid->reset();
    // Nothing is sent while the read runs: the controls still hold the form's defaults.
    m_valuesread = false;
    m_notfound = false;
    setstates();
    int rc = 0;
    const int rows = testcmd(u'S', select, {}, {}, {}, mytserv,
                             korv::Receiver::of(*datagrid), mytcol, rc, nullptr, 0);
    if (rc == 0 && rows > 0) {
        m_valuesread = true;
    } else if (korv::answered(rc) && !korv::lastrequestcancelled()) {
        // The server answered: the object is not there (deleted meanwhile, or never was).
        datagrid->reset();
        m_notfound = true;
        m_valuesread = norow == NoRow::Empty;
        const QString name = object.isEmpty() ? mydata : object;
        const QString what = (name.isEmpty() ? QStringLiteral("The current values")
                                             : QStringLiteral("The current values of ") + name) +
                             QStringLiteral(" were not found") +
                             (mytserv.isEmpty() ? QString() : QStringLiteral(" on ") + mytserv);
        if (m_valuesread)
            plat::showMessage(
                QStringLiteral("Information"),
                what + QStringLiteral(": the fields are left empty, and only what you fill in is sent."));
        else
            plat::showMessage(kError, what + QStringLiteral(": nothing can be sent."));
    } else {
        currentunread();
    }
    setstates();
    return m_valuesread;
}

void Teditform::currentunread()
{
    m_valuesread = false;
    // An error row must not be taken for current values.
    if (datagrid)
        datagrid->reset();
    plat::showMessage(kError, QStringLiteral("The current values could not be read"));
    setstates();
}

void Teditform::setbuttons(QAbstractButton *ok, const QList<QAbstractButton *> &others)
{
    m_ok = ok;
    m_others.clear();
    for (QAbstractButton *b : others)
        m_others.append(b);
    setstates();
}

void Teditform::addsender(QAbstractButton *button)
{
    if (!KORV_SOFT_ASSERT(button))
        return;
    m_senders.append(button);
    setstates();
}

bool Teditform::choicesgiven() const
{
    return ::choicesgiven(m_bindings);
}

void Teditform::setstates()
{
    if (m_ok)
        m_ok->setEnabled(maysend());
    for (const QPointer<QAbstractButton> &b : m_senders) {
        if (b)
            b->setEnabled(maysend());
    }
    for (const QPointer<QAbstractButton> &b : m_others) {
        if (b)
            b->setEnabled(!m_running);
    }
}

bool Teditform::runcommand(const QString &command)
{
    return runcommand(command, QString());
}

bool Teditform::runcommand(const QString &command, const QString &message, bool limited)
{
    if (m_running || !choicesgiven())
        return false;
    m_running = true;
    setstates();
    const QPointer<Teditform> self(this);
    const bool ok = limited ? performcmd(command, message, mytcol, mytserv)
                            : performlongcmd(command, message, mytcol, mytserv);
    if (!self)
        return ok;
    m_running = false;
    setstates();
    if (ok)
        accept();
    return ok;
}

void Teditform::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

bool Teditform::eventFilter(QObject *watched, QEvent *event)
{
    // A control the user moves to (by the keyboard or the mouse) shows its help in the panel, as
    // pointing at its label does. The focus a control gets while the dialog opens (the first
    // control, or the next one when a focused button is disabled until the values are read)
    // leaves the panel on what the dialog put there.
    if (event->type() != QEvent::FocusIn || !m_formshown)
        return false;
    switch (static_cast<QFocusEvent *>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        return false;
    }
    // The focus may sit in a part of the control (the text of an editable list).
    for (auto *w = qobject_cast<QWidget *>(watched); w && w != this && w != myhd; w = w->parentWidget()) {
        if (w->toolTip().startsWith(u'#')) {
            display(w->toolTip());
            break;
        }
    }
    return false;
}

void Teditform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_showqueued)
        return;
    m_showqueued = true;
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Until the show handler has filled the controls they hold form defaults: nothing may be
    // sent from them, also while a read in the handler waits for its reply.
    m_preparing = true;
    setstates();
    korv::fitcombos(this);
    // Every page of its page controls and its tab rows whole, as far as the screen holds them,
    // not only the page it opens on: placed over its owner again at that size.
    if (const QScreen *screen = this->screen()) {
        const QSize room = screen->availableGeometry().size().shrunkBy(korv::windowframe(this));
        const QSize need = korv::unscrolledneed(this).boundedTo(room);
        if (need.width() > width() || need.height() > height()) {
            resize(size().expandedTo(need));
            korv::centreover(this, parentWidget());
        }
    }
    const QPointer<Teditform> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            BusyCursor busy;
            self->FormShow();
            if (!self)
                return;
            self->m_formshown = true;
            self->m_preparing = false;
            self->setstates();
        },
        Qt::QueuedConnection);
}

void Teditform::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
