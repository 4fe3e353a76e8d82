#include "colrec.h"
#include "platform/savefile.h"

#include "platform/softassert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kBolOff = 2;
constexpr qsizetype kIvalOff = 16;

// The older 180-byte record: in use, online, state, last server, host and name.
constexpr qsizetype kOldInuse = 0;
constexpr qsizetype kOldOnline = 1;
constexpr qsizetype kOldState = 4;
constexpr qsizetype kOldLastserv = 8;
constexpr qsizetype kOldHost = 16;
constexpr qsizetype kOldName = 97;

// Slots 0..19 of a table without a file: not in use, online, port 1955, everything else zero.
void setDefaults(tcolarr &table)
{
    table.clear();
    for (int i = 0; i < tcolarr::userCount; ++i) {
        table[i].setOnline(true);
        table[i].setPort(colrec::defaultPort);
    }
}

// Converts the user slots of the older form held whole in data; slot 20 of the old file (its
// scratch slot) is dropped, and slots a damaged file lacks keep their defaults. Every converted
// collector gets port 1955 and IPv4.
void convertOld(tcolarr &table, const QByteArray &data)
{
    setDefaults(table);
    plat::ByteRecord old(tcolarr::oldRecSize);
    for (int i = 0; i < tcolarr::userCount && (i + 1) * tcolarr::oldRecSize <= data.size(); ++i) {
        old.assign(data.mid(i * tcolarr::oldRecSize, tcolarr::oldRecSize));
        colrec &c = table[i];
        c.setInuse(old.flag(kOldInuse));
        c.setOnline(old.flag(kOldOnline));
        c.setColstate(old.i32(kOldState));
        c.setLastserv(old.i32(kOldLastserv));
        // Both sides are string[80] in Windows-1252, which decodes and encodes every byte
        // losslessly, so the text always fits.
        c.setHost(old.shortString(kOldHost, colrec::textMax));
        c.setName(old.shortString(kOldName, colrec::textMax));
    }
}

QString sizenote(const QString &path, qint64 size, qsizetype expected)
{
    return QStringLiteral("%1 holds %2 bytes instead of %3").arg(path).arg(size).arg(expected);
}

} // namespace

bool colrec::bol(int i) const
{
    return KORV_SOFT_ASSERT(i >= 0 && i < bolCount) && m_rec.flag(kBolOff + i);
}

void colrec::setBol(int i, bool v)
{
    if (KORV_SOFT_ASSERT(i >= 0 && i < bolCount))
        m_rec.setFlag(kBolOff + i, v);
}

int32_t colrec::ival(int i) const
{
    return KORV_SOFT_ASSERT(i >= 0 && i < ivalCount) ? m_rec.i32(kIvalOff + 4 * i) : 0;
}

void colrec::setIval(int i, int32_t v)
{
    if (KORV_SOFT_ASSERT(i >= 0 && i < ivalCount))
        m_rec.setI32(kIvalOff + 4 * i, v);
}

colrec &tcolarr::operator[](int slot)
{
    if (KORV_SOFT_ASSERT(slot >= 0 && slot < count))
        return m_slots[size_t(slot)];
    m_refused.clear();
    return m_refused;
}

const colrec &tcolarr::operator[](int slot) const
{
    static const colrec empty;
    if (KORV_SOFT_ASSERT(slot >= 0 && slot < count))
        return m_slots[size_t(slot)];
    return empty;
}

QByteArray tcolarr::bytes() const
{
    QByteArray out;
    out.reserve(fileSize);
    for (const colrec &c : m_slots)
        out.append(c.bytes());
    return out;
}

void tcolarr::readNew(const QByteArray &data)
{
    clear();
    const qsizetype total = std::min(data.size(), fileSize);
    for (int i = 0; i < count && i * colrec::size < total; ++i) {
        const qsizetype n = std::min(colrec::size, total - i * colrec::size);
        std::memcpy(m_slots[size_t(i)].raw().data(), data.constData() + i * colrec::size, size_t(n));
    }
}

void tcolarr::clear()
{
    for (colrec &c : m_slots)
        c.clear();
}

int tcolarr::firstFreeSlot() const
{
    for (int i = 0; i < userCount; ++i)
        if (!m_slots[size_t(i)].inuse())
            return i;
    return -1;
}

bool tcolarr::nameIsUnique(QStringView name, int except) const
{
    for (int i = 0; i < userCount; ++i) {
        const colrec &c = m_slots[size_t(i)];
        if (i != except && c.inuse() && QStringView(c.name()).compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velmora/KORV_viewer/");
}

ColFileResult savecolarr(const tcolarr &table, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return {false, QStringLiteral("Cannot create the folder %1").arg(folder)};
    QString error;
    if (!plat::saveFileAtomically(path, table.bytes(), &error))
        return {false, error};
    return {};
}

ColLoadResult loadcolarr(tcolarr &table, const QString &path, const QString &registryCollector)
{
    ColLoadResult result;
    QFile file(path);
    if (!file.exists()) {
        result.source = ColLoadResult::Source::Missing;
        setDefaults(table);
        if (!registryCollector.isEmpty()) {
            // A single collector host kept by earlier versions becomes slot 0.
            const QString host = registryCollector.toLower();
            colrec &c = table[0];
            if (c.setHost(host) && c.setName(host)) {
                c.setInuse(true);
                c.setPort(colrec::defaultPort);
                result.fromRegistry = true;
                result.saved = savecolarr(table, path);
            } else {
                setDefaults(table);
                result.note = QStringLiteral("The collector host \"%1\" cannot be taken over").arg(host);
            }
        }
    } else if (!file.open(QIODevice::ReadOnly)) {
        result.source = ColLoadResult::Source::Unreadable;
        result.note = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        setDefaults(table);
    } else {
        const qint64 fileBytes = file.size();
        const QByteArray data = file.read(tcolarr::fileSize);
        file.close();
        if (fileBytes < tcolarr::oldFormBelow) {
            result.source = ColLoadResult::Source::OldForm;
            convertOld(table, data);
            // A whole older file is written back in the new form at once; a damaged one is
            // left as it is until the user was told (and it was kept aside).
            if (fileBytes == tcolarr::oldFileSize && data.size() == tcolarr::oldFileSize)
                result.saved = savecolarr(table, path);
            else
                result.note = sizenote(path, fileBytes, tcolarr::oldFileSize);
        } else {
            // Any other size is the new form, never a guess at some other layout; a short file
            // leaves the rest of the table zero.
            result.source = ColLoadResult::Source::NewForm;
            table.readNew(data);
            if (fileBytes != tcolarr::fileSize)
                result.note = sizenote(path, fileBytes, tcolarr::fileSize);
        }
    }
    for (int i = 0; i < tcolarr::userCount; ++i)
        table[i].setColstate(1);
    return result;
}
