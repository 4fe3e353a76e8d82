/*
 * Reads and edits the preset file purely as a list of lines, without touching the file itself. A
 * caller splits the text with presetlines, looks up values or takes the changed copy that
 * savepreset or deletepreset returns, and joins it again with presettext. Both changes start from
 * droppreset, and keyof alone decides which lines belong to a slot.
 */
#include "clients/nodepresets.h"

namespace korv {

namespace {

const QString kEmpty = QStringLiteral("empty");

QString prefix(int slot)
{
    return QStringLiteral("abc") + QString::number(slot);
}

// The key of a line of slot, or a null string when the line belongs to no key of that slot.
QString keyof(const QString &line, int slot)
{
    const QString p = prefix(slot);
    if (!line.startsWith(p))
        return {};
    const QString rest = line.mid(p.size());
    const QString key = rest.section(u'=', 0, 0);
    // Without an '=' section returns the whole rest, so a bare "abc1complist" would otherwise pass
    // as a key line.
    if (!rest.contains(u'='))
        return {};
    // Comparing the whole key keeps the slots apart: for slot 1, "abc10complist=3" leaves the key
    // "0complist", which is not in the list and gives null. Lines with an unlisted key give null
    // too, so droppreset keeps them.
    if (presetkeys().contains(key) || key == QLatin1String(kPresetDomain) ||
        key == QLatin1String(kPresetOptionset))
        return key;
    return {};
}

bool validslot(int slot)
{
    return slot >= 0 && slot < kPresetSlots;
}

} // namespace

const QStringList &presetkeys()
{
    static const QStringList keys = {QStringLiteral("complist"),     QStringLiteral("archdellist"),
                                     QStringLiteral("nodetype"),     QStringLiteral("backdellist"),
                                     QStringLiteral("keepmplist"),   QStringLiteral("edpassexp"),
                                     QStringLiteral("edmaxmp"),      QStringLiteral("cloptlist"),
                                     QStringLiteral("domainlist"),   QStringLiteral("edcontact"),
                                     QStringLiteral("edurl"),        QStringLiteral("emailaddress"),
                                     QStringLiteral("userid"),       QStringLiteral("autofslist"),
                                     QStringLiteral("valprotlist"),  QStringLiteral("writepathlist"),
                                     QStringLiteral("readpathlist"), QStringLiteral("sesinitlist"),
                                     QStringLiteral("forcep"),       QStringLiteral("edtxngm"),
                                     QStringLiteral("edhla"),        QStringLiteral("edlla"),
                                     QStringLiteral("dedup"),        QStringLiteral("roleoverride"),
                                     QStringLiteral("backupinit"),   QStringLiteral("authentication"),
                                     QStringLiteral("sslrequired"),  QStringLiteral("splitlargeobjects"),
                                     QStringLiteral("sessionsec")};
    return keys;
}

QStringList newpresets()
{
    return QStringList(kPresetSlots, kEmpty);
}

QStringList presetlines(const QString &text)
{
    QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    // The line end that presettext puts last splits into an empty entry. Unless it is dropped
    // here, every load and save would add a blank line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString presettext(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QList<QPair<int, QString>> presetslots(const QStringList &lines)
{
    QList<QPair<int, QString>> out;
    for (int i = 0; i < kPresetSlots && i < lines.size(); ++i)
        if (lines[i] != kEmpty)
            out.append({i, lines[i]});
    return out;
}

int freepreset(const QStringList &lines)
{
    // Slots beyond the end of a short file count as free: with 5 lines, all in use, the result is
    // 5.
    for (int i = 0; i < kPresetSlots; ++i)
        if (i >= lines.size() || lines[i] == kEmpty)
            return i;
    return -1;
}

QString presetvalue(const QStringList &lines, int slot, const QString &key)
{
    // Starts behind the slot lines, so a description that looks like a key line is not taken for
    // one. Only the part up to the first '=' is cut off: "abc3edcontact=a=b" gives "a=b".
    for (int i = kPresetSlots; i < lines.size(); ++i)
        if (keyof(lines[i], slot) == key)
            return lines[i].section(u'=', 1);
    return {};
}

int presetindex(const QStringList &lines, int slot, const QString &key)
{
    bool ok = false;
    const int v = presetvalue(lines, slot, key).trimmed().toInt(&ok);
    // A stored -1, the index of a drop-down with nothing chosen, also becomes 0.
    return ok && v >= 0 ? v : 0;
}

QStringList droppreset(const QStringList &lines, int slot)
{
    QStringList out = lines.mid(0, kPresetSlots);
    // Padding a short file to 20 lines keeps the key lines behind the slot lines and makes
    // out[slot] valid for savepreset and deletepreset.
    while (out.size() < kPresetSlots)
        out.append(kEmpty);
    for (int i = kPresetSlots; i < lines.size(); ++i)
        if (keyof(lines[i], slot).isNull())
            out.append(lines[i]);
    return out;
}

QStringList savepreset(const QStringList &lines, int slot, const QList<QPair<QString, QString>> &values,
                       const QString &description)
{
    // Stops kNoPreset as well: 99 would index past the slot lines, so the lines come back
    // unchanged.
    if (!validslot(slot))
        return lines;
    QStringList out = droppreset(lines, slot);
    if (!description.isEmpty())
        out[slot] = description;
    for (const auto &[key, value] : values)
        out.append(prefix(slot) + key + u'=' + value);
    return out;
}

QStringList deletepreset(const QStringList &lines, int slot)
{
    if (!validslot(slot))
        return lines;
    QStringList out = droppreset(lines, slot);
    out[slot] = kEmpty;
    return out;
}

} // namespace korv
