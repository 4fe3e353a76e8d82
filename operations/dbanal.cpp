/*
 * Lists the collector's history keys under a prefix and shows one key's ring of dated entries
 * beside its averages, with actions to add, delete and overwrite. Requests answered by one text
 * cell go through firstcell(), those answered by a block of bytes through raw(), and the free
 * functions in korv turn the bytes into list lines. The shared state is m_key: show_key() sets it
 * once both reads have succeeded, and clearring() empties it. Delete and Edit work on m_key, not
 * on the selected list item, so a change to it has to be followed by adjust().
 */
#include "operations/dbanal.h"

#include "core/itemchoice.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "core/upperedit.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/history.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace korv {

namespace {
// 73 values of 4 bytes make the 292 bytes of kAverageBytes, so the two constants have to change
// together.
constexpr int kAverages = 73;
} // namespace

// Line i describes slot i, without sorting or skipping. editbutClick() relies on this when it
// sends the list row as the entry number.
QStringList ringlines(const trec365 &ring, const QLocale &loc)
{
    QStringList out;
    out.reserve(trec365::kSlots);
    for (int i = 0; i < trec365::kSlots; ++i)
        out.append(QString::number(i) + QStringLiteral("  ") +
                   loc.toString(plat::fromTDateTime(ring.dt(i)).date(), QLocale::ShortFormat) +
                   QStringLiteral("   ") + QString::number(ring.dat(i)));
    return out;
}

// The result has 73 lines whatever the length of bytes, so a short reply gives zeros at the end
// rather than a shorter list.
QStringList averagelines(const QByteArray &bytes)
{
    QStringList out;
    for (int i = 0; i < kAverages; ++i) {
        // Value i takes bytes i * 4 to i * 4 + 3, so it is read only when (i + 1) * 4 bytes are
        // there. With 10 bytes, values 0 and 1 are read; value 2 would need 12 and becomes 0.
        const int32_t v = (i + 1) * 4 <= bytes.size() ? plat::readLE32(bytes.constData() + i * 4) : 0;
        out.append(QString::number(i) + QStringLiteral("   ") + QString::number(v));
    }
    return out;
}

// Blanks around the number are ignored. Empty text, "12a" and numbers beyond the range of int fail
// the conversion, and -1 is refused although it converts; 0 and -2 pass.
std::optional<int> entryvalue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v == -1)
        return std::nullopt;
    return v;
}

} // namespace korv

// Sends no request: the keys are first read when the window is shown. The call of adjust() at the
// end finds m_key empty, so Delete and Edit start disabled.
Tdbanal_f::Tdbanal_f(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dbanal_f"));
    setWindowTitle(QStringLiteral("Database analysis"));
    // Hands the widget back with its own type, so that it can be assigned straight to the typed
    // member.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    edprefix = named(new QLineEdit(this), "edprefix");
    butgetkeys = named(new QPushButton(QStringLiteral("Get keys"), this), "butgetkeys");
    keylist = named(new QListWidget(this), "keylist");
    keycountlab = named(new QLabel(this), "keycountlab");
    keyedit = named(new QLineEdit(this), "keyedit");
    getbut = named(new QPushButton(QStringLiteral("Get it"), this), "getbut");
    lakeyname = named(new QLabel(this), "lakeyname");
    nextfreelab = named(new QLabel(this), "nextfreelab");
    datalist = named(new QListWidget(this), "datalist");
    avglist = named(new QListWidget(this), "avglist");
    edindex = named(new QLineEdit(this), "edindex");
    // The pattern also matches no digits at all, so an empty index is possible and
    // butgetindexClick() sends it as it stands.
    edindex->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edindex));
    butgetindex = named(new QPushButton(QStringLiteral("Show index"), this), "butgetindex");
    edaddkey = named(new QLineEdit(this), "edaddkey");
    butaddkey = named(new QPushButton(QStringLiteral("Add key :"), this), "butaddkey");
    deletebut = named(new QPushButton(QStringLiteral("Delete key"), this), "deletebut");
    editbut = named(new QPushButton(QStringLiteral("Edit entry and save"), this), "editbut");
    // Keys are upper case.
    for (QLineEdit *e : {edprefix, edaddkey, edindex})
        korv::keepupper(e);

    auto *l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Key prefix :"), this), 0, 0);
    l->addWidget(edprefix, 0, 1);
    l->addWidget(butgetkeys, 0, 2);
    l->addWidget(keylist, 1, 0, 3, 3);
    l->addWidget(keycountlab, 4, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Key :"), this), 5, 0);
    l->addWidget(keyedit, 5, 1);
    l->addWidget(getbut, 5, 2);
    l->addWidget(butaddkey, 6, 0);
    l->addWidget(edaddkey, 6, 1);
    l->addWidget(deletebut, 6, 2);
    l->addWidget(new QLabel(QStringLiteral("Key index :"), this), 7, 0);
    l->addWidget(edindex, 7, 1);
    l->addWidget(butgetindex, 7, 2);
    l->addWidget(lakeyname, 0, 3);
    l->addWidget(nextfreelab, 0, 4);
    l->addWidget(datalist, 1, 3, 6, 1);
    l->addWidget(avglist, 1, 4, 6, 1);
    l->addWidget(editbut, 7, 3);
    l->setColumnStretch(3, 2);
    l->setColumnStretch(4, 1);

    connect(butgetkeys, &QPushButton::clicked, this, &Tdbanal_f::butgetkeysClick);
    // The index is dropped because keylistClick() asks the list for its current item itself.
    korv::onchoice(keylist, [this](const QModelIndex &) { keylistClick(); });
    connect(getbut, &QPushButton::clicked, this, &Tdbanal_f::getbutClick);
    connect(butgetindex, &QPushButton::clicked, this, &Tdbanal_f::butgetindexClick);
    connect(butaddkey, &QPushButton::clicked, this, &Tdbanal_f::butaddkeyClick);
    connect(deletebut, &QPushButton::clicked, this, &Tdbanal_f::deletebutClick);
    connect(editbut, &QPushButton::clicked, this, &Tdbanal_f::editbutClick);
    adjust();
    resize(900, 600);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They are left out so that only a show by the program reads the keys again.
void Tdbanal_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        butgetkeysClick();
}

// On failure the cell is emptied, so a caller cannot mistake older text for an answer; the message
// to the user is left to the caller.
int Tdbanal_f::firstcell(QString &cell, QChar kind, const QString &p1, const QString &p2, const QString &p3)
{
    plat::StringGrid reply;
    int rc = 0;
    testcmd(kind, p1, p2, p3, {}, QString(), korv::Receiver::of(reply), -1, rc, nullptr, 0);
    cell = rc == 0 ? reply.cell(0, 0) : QString();
    return rc;
}

// Success is judged by the return code alone; the number of bytes received is not compared with
// size here.
std::optional<QByteArray> Tdbanal_f::raw(QChar sub, const QString &p2, const QString &p3, qsizetype size,
                                         const QString &what)
{
    QByteArray buf;
    int rc = 0;
    testcmd(u'X', QString(sub), p2, p3, {}, QString(), korv::Receiver::of(buf, size), -1, rc, nullptr, 0);
    if (rc != 0) {
        korv::reportread(rc, what);
        return std::nullopt;
    }
    return buf;
}

void Tdbanal_f::adjust()
{
    // Edit and Delete act on the key shown; without one there is nothing to act on.
    deletebut->setEnabled(!m_key.isEmpty());
    editbut->setEnabled(!m_key.isEmpty());
}

// Carriage returns go first and empty parts are skipped, so "A\r\nB\r\n" gives the two keys A and
// B. Without count the label keeps its previous text.
void Tdbanal_f::fillkeys(const QString &cell, bool count)
{
    QString text = cell;
    text.remove(u'\r');
    const QStringList keys = text.split(u'\n', Qt::SkipEmptyParts);
    keylist->clear();
    keylist->addItems(keys);
    if (count)
        keycountlab->setText(QStringLiteral("Number of keys : ") + QString::number(keys.size()));
}

void Tdbanal_f::butgetkeysClick()
{
    QString cell;
    const int rc = firstcell(cell, u'U', QStringLiteral("I"), QStringLiteral("A"), edprefix->text());
    if (rc != 0) {
        // No count of keys that were never read.
        keylist->clear();
        keycountlab->setText(QStringLiteral("Number of keys : (not read)"));
        korv::reportread(rc, QStringLiteral("The keys"));
        return;
    }
    fillkeys(cell, true);
}

void Tdbanal_f::keylistClick()
{
    if (keylist->currentItem())
        show_key(keylist->currentItem()->text());
}

void Tdbanal_f::getbutClick()
{
    show_key(keyedit->text().trimmed());
}

// Serves both a key's ring and an index record, so it leaves m_key and the averages to the caller.
void Tdbanal_f::fill_datalist(const QByteArray &bytes)
{
    trec365 ring;
    ring.assign(bytes);
    nextfreelab->setText(QStringLiteral("Nextfree : ") + QString::number(ring.nextfree()));
    datalist->clear();
    datalist->addItems(korv::ringlines(ring, QLocale::system()));
}

// m_key has to be emptied before adjust() runs, otherwise Delete and Edit would stay enabled.
void Tdbanal_f::clearring(bool notread)
{
    avglist->clear();
    datalist->clear();
    m_key.clear();
    lakeyname->clear();
    nextfreelab->setText(notread ? QStringLiteral("Nextfree : (not read)") : QString());
    adjust();
}

void Tdbanal_f::show_key(const QString &key)
{
    avglist->clear();
    if (key.isEmpty())
        return;
    // A ring or averages that could not be read show nothing, and Edit has no entry to act on.
    const std::optional<QByteArray> ring =
        raw(u'D', key, {}, trec365::kSize, QStringLiteral("The history of key ") + key);
    // The averages are requested only once the ring has arrived, so a failed ring leads to one
    // message from raw() instead of two.
    const std::optional<QByteArray> averages =
        ring ? raw(u'G', key, {}, korv::kAverageBytes, QStringLiteral("The averages of key ") + key) : std::nullopt;
    // This one test covers both failures, because averages is also empty when the ring was not
    // read.
    if (!averages) {
        clearring(true);
        return;
    }
    m_key = key;
    lakeyname->setText(key);
    fill_datalist(*ring);
    avglist->addItems(korv::averagelines(*averages));
    adjust();
}

void Tdbanal_f::butgetindexClick()
{
    // An index record belongs to no key: nothing on screen is left for Edit or Delete to act on.
    clearring(false);
    const std::optional<QByteArray> ring = raw(u'Z', QStringLiteral("H"), edindex->text(), trec365::kSize,
                                               QStringLiteral("The index record ") + edindex->text());
    if (ring)
        fill_datalist(*ring);
    else
        nextfreelab->setText(QStringLiteral("Nextfree : (not read)"));
}

// The reply to a successful add is itself taken as a list of keys and replaces the one shown,
// without a second request.
void Tdbanal_f::butaddkeyClick()
{
    if (edaddkey->text().trimmed().isEmpty())
        return;
    QString cell;
    const QString key = edaddkey->text().trimmed();
    const int rc = firstcell(cell, u'U', QStringLiteral("I"), QStringLiteral("B"), key);
    if (!korv::reportstored(rc, QStringLiteral("The key ") + key + QStringLiteral(" was not added")))
        return;
    fillkeys(cell, false);
}

void Tdbanal_f::deletebutClick()
{
    if (m_key.isEmpty())
        return;
    // The question names m_key, the same key that is sent afterwards, whatever is selected in the
    // list or typed in the edit field by then.
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Delete the history of key ") + m_key + QStringLiteral(" ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    QString cell;
    if (!korv::reportstored(firstcell(cell, u'U', QStringLiteral("I"), QStringLiteral("C"), m_key),
                            QStringLiteral("The key ") + m_key + QStringLiteral(" was not deleted")))
        return;
    // Comes after the failure message, which still needs m_key. The list is then read again with
    // the prefix now in the field.
    clearring(false);
    butgetkeysClick();
}

void Tdbanal_f::editbutClick()
{
    if (m_key.isEmpty())
        return;
    // The row is -1 when nothing is selected; otherwise it is the slot number, as ringlines()
    // keeps the order of the ring.
    const int entry = datalist->currentRow();
    if (entry < 0) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("No entry selected !"));
        return;
    }
    const std::optional<QString> text = plat::ui().inputQuery(
        QStringLiteral("Enter new data :"), QStringLiteral("Enter new data :"), QString(), false);
    // Nothing returned means the input was cancelled, which ends quietly. Empty text is a
    // different case: entryvalue() refuses it with a message.
    if (!text)
        return;
    const std::optional<int> value = korv::entryvalue(*text);
    if (!value) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Invalid data !"));
        return;
    }
    plat::StringGrid reply;
    int rc = 0;
    // Calls testcmd() directly because this command carries four parameters and firstcell() passes
    // on only three.
    testcmd(u'U', QStringLiteral("K"), m_key, QString::number(entry), QString::number(*value), QString(),
            korv::Receiver::of(reply), -1, rc, nullptr, 0);
    if (!korv::reportstored(rc, QStringLiteral("Entry %1 of key %2 was not saved").arg(entry).arg(m_key)))
        return;
    // show_key() takes its argument by reference and may clear m_key on the way, so it is given a
    // copy that cannot change under it.
    const QString key = m_key;
    show_key(key);
    // Reloading rebuilt the list and lost the selection, so the edited row is selected again.
    datalist->setCurrentRow(entry);
}
