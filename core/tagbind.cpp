/*
 * Moves values between tagged widgets and the settings records. route() turns a window and a tag
 * number into a record slot, an index and the kind of widget expected, and both tagload() and
 * tagsave() work from that one answer. The small read and write helpers hide which record a slot
 * lives in. Bindings without a route, widget or record are skipped, and records that were not
 * downloaded whole are neither shown nor written. tagsave() checks all widgets before it changes
 * any record, so a refused save leaves the records as they were.
 */
#include "tagbind.h"

#include "core/readguard.h"
#include "platform/cp1252.h"
#include "platform/softassert.h"
#include "wire/servrec.h"
#include "wire/setrecs.h"
#include "wire/vaultrecs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>

namespace korv {
namespace {

// Says which record and which array a tag addresses, and how the value is stored there. A new
// entry has to be added to haveRecord(), recordLoaded() where the record can be incomplete, and
// the matching read and write helpers; their default branches would otherwise ignore it without
// notice.
enum class Slot {
    None,
    SetInt,     // tsetrec int
    SetBol,     // tsetrec bol
    SetStr,     // tsetrec str
    AttPeriod,  // tattrec period
    AttLimit,   // tattrec limit
    AttMail,    // tattrec mail
    ServerName, // label, load only
    LocStr,
    LocInt,
    LocIntFlag, // tlocsetrec int stored as 0/1 from a check box
    ViewInt,
    ViewBol,
    VaultInt,
    VaultBol,
    VaultStr,
    VaultIntFlag, // tvaultrec int, low byte as a check box
};
// The widget kind is separate from the slot because one integer array can be edited through a line
// edit, a spin box or a combo box.
enum class Control { Edit, Check, Spin, Combo, Label };

// The default value, with Slot::None, means that the tag is not bound to anything.
struct Route
{
    Slot slot = Slot::None;
    Control control = Control::Edit;
    int index = 0;
    bool periodic = false; // saved by the periodic-check page only
};

// The tag's range gives the array and widget, and the offset in the range gives the index. Global
// tag 421 falls in 401 to 499 and becomes SetInt, Spin, index 21. Tags 121 and 721 reach the same
// integer through an edit and a combo box. The same number means different things in different
// windows: 301 is a string in Global, but a combo box in Viewer.
Route route(TagWindow w, int tag)
{
    auto in = [tag](int lo, int hi) { return tag >= lo && tag <= hi; };
    switch (w) {
    case TagWindow::Global:
        if (in(101, 199))
            return {Slot::SetInt, Control::Edit, tag - 100};
        if (in(201, 299))
            return {Slot::SetBol, Control::Check, tag - 200};
        if (in(301, 399))
            return {Slot::SetStr, Control::Edit, tag - 300};
        if (in(401, 499))
            return {Slot::SetInt, Control::Spin, tag - 400};
        // This range and the other periodic ones include the round number, so tag 500 is index 0,
        // while 401 is the first spin box tag and gives index 1.
        if (in(500, 599))
            return {Slot::AttPeriod, Control::Spin, tag - 500, true};
        if (in(600, 699))
            return {Slot::AttLimit, Control::Edit, tag - 600, true};
        if (in(700, 799))
            return {Slot::SetInt, Control::Combo, tag - 700};
        if (in(800, 899))
            return {Slot::AttMail, Control::Check, tag - 800, true};
        if (in(5000, 5029))
            return {Slot::ServerName, Control::Label, tag - 5000};
        break;
    case TagWindow::Local:
        if (in(1301, 1399))
            return {Slot::LocStr, Control::Edit, tag - 1300};
        if (in(1401, 1498))
            return {Slot::LocInt, Control::Spin, tag - 1400};
        if (in(1501, 1597))
            return {Slot::LocIntFlag, Control::Check, tag - 1500};
        break;
    case TagWindow::Viewer:
        if (in(101, 199))
            return {Slot::ViewInt, Control::Edit, tag - 100};
        if (in(201, 299))
            return {Slot::ViewBol, Control::Check, tag - 200};
        if (in(301, 399))
            return {Slot::ViewInt, Control::Combo, tag - 300};
        break;
    case TagWindow::Vault:
        if (in(101, 199))
            return {Slot::VaultInt, Control::Edit, tag - 100};
        if (in(201, 299))
            return {Slot::VaultBol, Control::Check, tag - 200};
        if (in(301, 399))
            return {Slot::VaultInt, Control::Spin, tag - 300};
        if (in(401, 499))
            return {Slot::VaultStr, Control::Edit, tag - 400};
        if (in(501, 599))
            return {Slot::VaultIntFlag, Control::Check, tag - 500};
        break;
    }
    // Reached by tags outside the ranges of their window; callers test for Slot::None and skip the
    // binding.
    return {};
}

// The record a route needs, or false when the window gave none.
bool haveRecord(Slot s, const TagRecords &r)
{
    // Must be asked before recordLoaded() and the read and write helpers, which use the record
    // pointers without a test of their own.
    switch (s) {
    case Slot::SetInt:
    case Slot::SetBol:
    case Slot::SetStr:
        return r.set;
    case Slot::AttPeriod:
    case Slot::AttLimit:
    case Slot::AttMail:
        return r.att;
    case Slot::ServerName:
        return r.servers;
    case Slot::LocStr:
    case Slot::LocInt:
    case Slot::LocIntFlag:
        return r.loc;
    case Slot::ViewInt:
    case Slot::ViewBol:
        return r.view;
    case Slot::VaultInt:
    case Slot::VaultBol:
    case Slot::VaultStr:
    case Slot::VaultIntFlag:
        return r.vault;
    case Slot::None:
        break;
    }
    return false;
}

// False when the record a route needs is a settings record that was not downloaded whole.
bool recordLoaded(Slot s, const TagRecords &r)
{
    switch (s) {
    case Slot::SetInt:
    case Slot::SetBol:
    case Slot::SetStr:
        return r.set->loaded();
    case Slot::AttPeriod:
    case Slot::AttLimit:
    case Slot::AttMail:
        return r.att->loaded();
    case Slot::LocStr:
    case Slot::LocInt:
    case Slot::LocIntFlag:
        return r.loc->loaded();
    case Slot::VaultInt:
    case Slot::VaultBol:
    case Slot::VaultStr:
    case Slot::VaultIntFlag:
        return r.vault->loaded();
    // The view options and the server table have no loaded state to ask for here, so they count as
    // complete.
    default:
        return true;
    }
}

// Checks that the widget in the binding is of the kind its tag promises. The callers' static_casts
// rely on this; a mismatch raises the soft assertion and gives nullptr, and the binding is then
// skipped.
QWidget *control(const TagBinding &b, Control c)
{
    QWidget *w = b.control;
    bool ok = false;
    switch (c) {
    case Control::Edit:
        ok = qobject_cast<QLineEdit *>(w);
        break;
    case Control::Check:
        // Any checkable button will do, so radio buttons and checkable push buttons work as well
        // as check boxes.
        ok = qobject_cast<QAbstractButton *>(w) && static_cast<QAbstractButton *>(w)->isCheckable();
        break;
    case Control::Spin:
        ok = qobject_cast<QSpinBox *>(w);
        break;
    case Control::Combo:
        ok = qobject_cast<QComboBox *>(w);
        break;
    case Control::Label:
        ok = qobject_cast<QLabel *>(w);
        break;
    }
    KORV_SOFT_ASSERT(ok);
    return ok ? w : nullptr;
}

QString fieldName(const TagBinding &b)
{
    // The name used in messages to the user; without a field text the widget's object name stands
    // in. The widget must not be null.
    return b.field.isEmpty() ? b.control->objectName() : b.field;
}

// Integer slots.
int32_t readInt(Slot s, int i, const TagRecords &r)
{
    switch (s) {
    case Slot::SetInt:
        return r.set->intv(i);
    case Slot::AttPeriod:
        return r.att->period(i);
    case Slot::AttLimit:
        return r.att->limit(i);
    case Slot::LocInt:
    case Slot::LocIntFlag:
        return r.loc->intv(i);
    case Slot::ViewInt:
        return r.view->intv(i);
    case Slot::VaultInt:
        return r.vault->intv(i);
    default:
        return 0;
    }
}

void writeInt(Slot s, int i, const TagRecords &r, int32_t v)
{
    switch (s) {
    case Slot::SetInt:
        r.set->setIntv(i, v);
        break;
    case Slot::AttPeriod:
        r.att->setPeriod(i, v);
        break;
    case Slot::AttLimit:
        r.att->setLimit(i, v);
        break;
    case Slot::LocInt:
    case Slot::LocIntFlag:
        r.loc->setIntv(i, v);
        break;
    case Slot::ViewInt:
        r.view->setIntv(i, v);
        break;
    case Slot::VaultInt:
        r.vault->setIntv(i, v);
        break;
    default:
        break;
    }
}

bool readBool(Slot s, int i, const TagRecords &r)
{
    switch (s) {
    case Slot::SetBol:
        return r.set->bol(i);
    case Slot::AttMail:
        return r.att->mail(i);
    case Slot::LocIntFlag:
        // Any non-zero integer shows as checked, while writeBool() stores exactly 1 or 0.
        return r.loc->intv(i) != 0;
    case Slot::ViewBol:
        return r.view->bol(i);
    case Slot::VaultBol:
        return r.vault->bol(i);
    case Slot::VaultIntFlag:
        // Only the low byte counts: 256 (0x100) reads as unchecked, 257 (0x101) as checked.
        return (r.vault->intv(i) & 0xff) != 0;
    default:
        return false;
    }
}

void writeBool(Slot s, int i, const TagRecords &r, bool v)
{
    switch (s) {
    case Slot::SetBol:
        r.set->setBol(i, v);
        break;
    case Slot::AttMail:
        r.att->setMail(i, v);
        break;
    case Slot::LocIntFlag:
        r.loc->setIntv(i, v ? 1 : 0);
        break;
    case Slot::ViewBol:
        r.view->setBol(i, v);
        break;
    case Slot::VaultBol:
        r.vault->setBol(i, v);
        break;
    case Slot::VaultIntFlag:
        r.vault->setIntv(i, v ? 1 : 0);
        break;
    default:
        break;
    }
}

bool savedBy(const Route &rt, TagWindow w, TagSave which)
{
    // The server labels are display only, so no save takes them.
    if (rt.slot == Slot::ServerName)
        return false;
    if (w != TagWindow::Global)
        return true;
    // The two Global saves divide the tags between them. Tag 605 is periodic: it is taken when
    // which is PeriodicChecks and left out for General, and for tag 105 it is the other way round.
    // The other windows have a single save and ignore which.
    return rt.periodic == (which == TagSave::PeriodicChecks);
}

// The command time-out of the global settings (int[21]) is a number of minutes in 5..60.
constexpr int kTimeoutSlot = 21;

} // namespace

void tagload(const TagBindings &bindings, TagWindow window, const TagRecords &records)
{
    for (const TagBinding &b : bindings) {
        const Route rt = route(window, b.tag);
        // The order of the tests matters: the record may only be used once haveRecord() has
        // confirmed it.
        if (rt.slot == Slot::None || !b.control || !haveRecord(rt.slot, records))
            continue;
        QWidget *w = control(b, rt.control);
        if (!w)
            continue;
        const bool notread = !recordLoaded(rt.slot, records);
        // Called for both outcomes, so that a widget told "not read" on an earlier load is told
        // otherwise once the record has arrived. When it was not read, the widget's value is left
        // alone.
        shownotread(w, notread);
        if (notread)
            continue;
        switch (rt.control) {
        case Control::Edit:
            // Strings come from three different records and are handled here; any other slot on a
            // line edit is an integer shown in decimal.
            if (rt.slot == Slot::SetStr)
                static_cast<QLineEdit *>(w)->setText(records.set->str(rt.index));
            else if (rt.slot == Slot::LocStr)
                static_cast<QLineEdit *>(w)->setText(records.loc->str(rt.index));
            else if (rt.slot == Slot::VaultStr)
                static_cast<QLineEdit *>(w)->setText(records.vault->str(rt.index));
            else
                static_cast<QLineEdit *>(w)->setText(QString::number(readInt(rt.slot, rt.index, records)));
            break;
        case Control::Check:
            static_cast<QAbstractButton *>(w)->setChecked(readBool(rt.slot, rt.index, records));
            break;
        case Control::Spin:
            // QSpinBox pulls a value outside its own range to the nearest bound, so the number
            // shown can differ from the one in the record.
            static_cast<QSpinBox *>(w)->setValue(readInt(rt.slot, rt.index, records));
            break;
        case Control::Combo:
            static_cast<QComboBox *>(w)->setCurrentIndex(readInt(rt.slot, rt.index, records));
            break;
        case Control::Label: {
            // The index is the server's place in the table: tag 5003 shows entry 3. Unused entries
            // get a fixed text, so an old name does not linger in the label.
            const tservrec &s = (*records.servers)[rt.index];
            static_cast<QLabel *>(w)->setText(s.inuse() ? s.con(tservrec::conName).toUpper()
                                                        : QStringLiteral("Not in use"));
            break;
        }
        }
    }
}

QString tagsave(const TagBindings &bindings, TagWindow window, const TagRecords &records, TagSave which)
{
    // First every value is read and checked; only a save that is valid as a whole writes.
    std::vector<std::function<void()>> writes;
    for (const TagBinding &b : bindings) {
        const Route rt = route(window, b.tag);
        // A record that was not loaded whole is skipped here as well: its widgets never received
        // real values, and saving them would put those over the true settings. Skipping is not an
        // error.
        if (rt.slot == Slot::None || !b.control || !haveRecord(rt.slot, records) ||
            !recordLoaded(rt.slot, records) || !savedBy(rt, window, which))
            continue;
        QWidget *w = control(b, rt.control);
        if (!w)
            continue;
        const Slot slot = rt.slot;
        const int i = rt.index;
        // Each case copies the widget's value into a closure and queues it. An early return drops
        // the whole queue, so nothing has been changed. The closures refer to records by
        // reference, which is sound because they run before this function returns.
        switch (rt.control) {
        case Control::Edit: {
            const QString text = static_cast<QLineEdit *>(w)->text().trimmed();
            if (slot == Slot::VaultStr) {
                // Nothing is cut silently: a text the element cannot hold refuses the save.
                if (text.size() > tvaultrec::strLen)
                    return QStringLiteral("\"%1\" can hold at most %2 characters.")
                        .arg(fieldName(b))
                        .arg(tvaultrec::strLen);
                if (plat::cp1252::firstUnencodable(text) >= 0)
                    return QStringLiteral("\"%1\" holds characters that cannot be sent to the collector.")
                        .arg(fieldName(b));
                writes.push_back([&records, i, text] { records.vault->setStr(i, text); });
                break;
            }
            if (slot == Slot::SetStr || slot == Slot::LocStr) {
                // These strings are cut rather than refused: of 95 characters the first 80 are
                // kept. The character check looks at the cut text, so a character that would be
                // dropped anyway cannot refuse the save.
                const QString cut = text.left(80);
                if (plat::cp1252::firstUnencodable(cut) >= 0)
                    return QStringLiteral("\"%1\" holds characters that cannot be sent to the collector.")
                        .arg(fieldName(b));
                writes.push_back([&records, slot, i, cut] {
                    if (slot == Slot::SetStr)
                        records.set->setStr(i, cut);
                    else
                        records.loc->setStr(i, cut);
                });
                break;
            }
            bool ok = false;
            // Fails for an empty field, for text such as "12a" and for numbers beyond the int
            // range, so none of these is stored as 0.
            const int v = text.toInt(&ok);
            if (!ok)
                return QStringLiteral("\"%1\" must be a whole number.").arg(fieldName(b));
            writes.push_back([&records, slot, i, v] { writeInt(slot, i, records, v); });
            break;
        }
        case Control::Check: {
            const bool v = static_cast<QAbstractButton *>(w)->isChecked();
            writes.push_back([&records, slot, i, v] { writeBool(slot, i, records, v); });
            break;
        }
        case Control::Spin: {
            const int v = static_cast<QSpinBox *>(w)->value();
            // Applies to Global tag 421 alone: 5 and 60 pass, 4 and 61 refuse the save. In other
            // windows, index 21 is a different setting and has no such limit.
            if (window == TagWindow::Global && slot == Slot::SetInt && i == kTimeoutSlot && (v < 5 || v > 60))
                return QStringLiteral("\"%1\" must be between 5 and 60 minutes.").arg(fieldName(b));
            writes.push_back([&records, slot, i, v] { writeInt(slot, i, records, v); });
            break;
        }
        case Control::Combo: {
            const int v = static_cast<QComboBox *>(w)->currentIndex();
            writes.push_back([&records, slot, i, v] { writeInt(slot, i, records, v); });
            break;
        }
        case Control::Label:
            break;
        }
    }
    // Reached only when every value passed. The writes run in binding order, so if two widgets
    // lead to the same element, the later binding wins.
    for (const auto &write : writes)
        write();
    // Has to follow the writes, so that it works on the values just stored. It is left out for the
    // periodic-check save and for a record that was not loaded.
    if (window == TagWindow::Global && which == TagSave::General && records.set && records.set->loaded())
        records.set->endreportfolder();
    // An empty text is the sign of success; every refusal above returns a message for the user.
    return {};
}

} // namespace korv
