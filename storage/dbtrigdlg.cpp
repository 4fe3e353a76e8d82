#include "storage/dbtrigdlg.h"

#include "core/choicesread.h"
#include "core/picklists.h"

#include <QComboBox>

#include <array>

namespace korv {

namespace {
using enum Ctl;

// The database backup trigger. The column of the number of incrementals is NUMINCREMENTAL: a
// misspelt column would make the whole select fail and leave only the defaults shown.
// clang-format off
const DialogControl kBackupTrigger[] = {
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 1, .colname = "devclass"},
    {.name = "logf", .label = "Log full percentage :", .ctlno = 2, .colname = "logfullpct", .deflt = "50", .val = Val::Number, .lo = 1, .hi = 99},
    {.name = "incrdev", .label = "Incremental device class :", .kind = List, .ctlno = 3, .colname = "incrdevclass"},
    {.name = "numincr", .label = "Number of incrementals :", .ctlno = 4, .colname = "numincremental", .deflt = "6", .val = Val::Number, .lo = 0, .hi = 32},
    {.name = "minint", .label = "Minimum interval :", .ctlno = 5, .colname = "mininterval", .deflt = "0", .val = Val::Number, .lo = 0, .hi = 9999},
    {.name = "minlogfree", .label = "Minimum log free percentage :", .ctlno = 6, .colname = "minlogfree", .deflt = "0", .val = Val::Number, .lo = 0, .hi = 99},
};

// The space triggers: the mirror prefix column is named with blanks, in double quotes. The
// defaults are what the update dialogs show until the current values replace them.
constexpr DialogControl kDbSpaceTrigger[] = {
    {.name = "full", .label = "Full percentage :", .ctlno = 1, .colname = "fullpct", .deflt = "50", .val = Val::Number, .lo = 1, .hi = 99},
    {.name = "space", .label = "Space expansion (%):", .ctlno = 2, .colname = "expansionpct", .deflt = "6", .val = Val::Number, .lo = 0, .hi = 200},
    {.name = "exp", .label = "Expansion prefix :", .ctlno = 3, .colname = "expansion_prefix", .deflt = "0", .maxlen = 200},
    {.name = "mirror", .label = "Mirror prefix :", .ctlno = 4, .colname = "\\\"MIRROR PREFIX 1\\\"", .vers = 530, .maxlen = 200},
    {.name = "max", .label = "Maximum size (MB) :", .ctlno = 5, .colname = "maximum_db_size", .deflt = "0", .val = Val::Number, .lo = 0, .hi = 530000},
};
constexpr DialogControl kLogSpaceTrigger[] = {
    {.name = "full", .label = "Full percentage :", .ctlno = 1, .colname = "fullpct", .deflt = "50", .val = Val::Number, .lo = 1, .hi = 99},
    {.name = "space", .label = "Space expansion (%):", .ctlno = 2, .colname = "expansionpct", .deflt = "6", .val = Val::Number, .lo = 0, .hi = 200},
    {.name = "exp", .label = "Expansion prefix :", .ctlno = 3, .colname = "expansion_prefix", .deflt = "0", .maxlen = 200},
    {.name = "mirror", .label = "Mirror prefix :", .ctlno = 4, .colname = "\\\"MIRROR PREFIX 1\\\"", .vers = 530, .maxlen = 200},
    {.name = "max", .label = "Maximum size (MB) :", .ctlno = 5, .colname = "maximum_log_size", .deflt = "0", .val = Val::Number, .lo = 0, .hi = 530000},
};
// clang-format on

// A define dialog opens empty, so that an unchanged define sends no value of its own.
template <size_t N> constexpr std::array<DialogControl, N> withoutdefaults(const DialogControl (&rows)[N])
{
    std::array<DialogControl, N> out{};
    for (size_t i = 0; i < N; ++i) {
        out[i] = rows[i];
        out[i].deflt = "";
    }
    return out;
}
constexpr auto kDbSpaceTriggerDefine = withoutdefaults(kDbSpaceTrigger);
constexpr auto kLogSpaceTriggerDefine = withoutdefaults(kLogSpaceTrigger);

const DbTriggerDesc kDialogs[] = {
    {"Tdefdbtrig_f",
     {.caption = "Define database backup trigger", .controls = kBackupTrigger, .verb = "def dbb"},
     "dbbackuptrigger",
     true},
    {"Tdefdbspacetrig_f",
     {.caption = "Define database space trigger", .controls = kDbSpaceTriggerDefine, .verb = "def spacet db"},
     "dbspacetrigger",
     false},
    {"Tdeflogspacetrig_f",
     {.caption = "Define log space trigger", .controls = kLogSpaceTriggerDefine, .verb = "def spacet log"},
     "logspacetrigger",
     false},
    {"Tupddbtrig_f",
     {.caption = "Update database backup trigger",
      .controls = kBackupTrigger,
      .update = true,
      .query = "q dbb",
      .verb = "upd dbb"},
     "dbbackuptrigger",
     true},
    {"Tupddbspacetrig_f",
     {.caption = "Update database space trigger",
      .controls = kDbSpaceTrigger,
      .update = true,
      .query = "q spacet db",
      .verb = "upd spacet db"},
     "dbspacetrigger",
     false},
    {"Tupdlogspacetrig_f",
     {.caption = "Update log space trigger",
      .controls = kLogSpaceTrigger,
      .update = true,
      .query = "q spacet log",
      .verb = "upd spacet log"},
     "logspacetrigger",
     false},
};

} // namespace

std::span<const DbTriggerDesc> dbtriggerdialogs()
{
    return kDialogs;
}

const DbTriggerDesc *dbtriggerdialog(const QString &cls)
{
    for (const DbTriggerDesc &d : kDialogs)
        if (cls == QLatin1String(d.cls))
            return &d;
    return nullptr;
}

} // namespace korv

Tdbtrigdlg_f::Tdbtrigdlg_f(QWidget *owner, const korv::DbTriggerDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    setObjectName(QString::fromLatin1(desc.cls).mid(1).toLower());
}

QString Tdbtrigdlg_f::detailquery() const
{
    // The triggers are single objects: their detail texts name none.
    return *spec().query
               ? QStringLiteral("-displ=list ") + QString::fromLatin1(spec().query) + QStringLiteral(" f=d")
               : QString();
}

QString Tdbtrigdlg_f::currentselect() const
{
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from ") + QString::fromLatin1(m_desc.table);
}

void Tdbtrigdlg_f::picklists()
{
    if (!m_desc.devclasses)
        return;
    // The device class first in the list is chosen; the incremental one may stay blank. Both
    // take their choices from one read: a failed one leaves both unread.
    QComboBox *dev = combo("dev");
    QComboBox *incr = combo("incrdev");
    const QString devnow = dev->currentText(), incrnow = incr->currentText();
    korv::fillcombo(dev, [this](QStringList &l) { return listdevclasses(l, QString(), mytcol, mytserv); });
    incr->clear();
    incr->addItem(QString());
    for (int i = 0; i < dev->count(); ++i)
        incr->addItem(dev->itemText(i));
    korv::setchoicesread(incr, korv::choicesread(dev));
    if (!devnow.isEmpty())
        dev->setCurrentText(devnow);
    if (dev->currentIndex() < 0 && dev->count() > 0)
        dev->setCurrentIndex(0);
    incr->setCurrentText(incrnow);
}
