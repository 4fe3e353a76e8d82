#pragma once
// The register-node presets: up to 20 named sets of the register dialog's values, kept on the
// collector in "nodesettings.txt". Lines 1 to 20 hold the description of each slot or "empty";
// every further line is "abc<slot><key>=<value>" (a drop-down's item index, an edit's text).
// Besides the indexes a save writes the chosen domain and option set by name, which a reader
// prefers, so that a preset applied on another server picks the same names.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korv {

inline constexpr int kPresetSlots = 20;
// The "None" item of the drop-down: never applied, saved or deleted.
inline constexpr int kNoPreset = 99;

// The keys in the order a save writes them.
const QStringList &presetkeys();
// The keys of the names written beside the indexes of the domain and the option set.
inline constexpr char kPresetDomain[] = "domainname";
inline constexpr char kPresetOptionset[] = "cloptname";

// The text of a new file: twenty "empty" lines.
QStringList newpresets();
// The file's text as lines (line ends of either kind).
QStringList presetlines(const QString &text);
QString presettext(const QStringList &lines);
// The slots in use with their descriptions.
QList<QPair<int, QString>> presetslots(const QStringList &lines);
// The first free slot; -1 when all 20 are in use.
int freepreset(const QStringList &lines);
// The stored text of key in slot (null when the file has none).
QString presetvalue(const QStringList &lines, int slot, const QString &key);
// A drop-down's stored index: 0 when missing or not a number.
int presetindex(const QStringList &lines, int slot, const QString &key);
// The slot's key lines removed (only its own: "abc1" followed by a key, not "abc10...").
QStringList droppreset(const QStringList &lines, int slot);
// The slot's key lines replaced by values (key, value) appended in their order; a description
// when given replaces the slot's line.
QStringList savepreset(const QStringList &lines, int slot, const QList<QPair<QString, QString>> &values,
                       const QString &description = {});
// The slot emptied: its key lines removed and its line "empty".
QStringList deletepreset(const QStringList &lines, int slot);

} // namespace korv
