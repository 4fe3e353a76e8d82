#pragma once
// The analysis (".rea") and accounting (".reb") report definitions the collector builds and
// mails on their schedule: KEY=VALUE lines in a fixed order, Windows-1252 with CR LF line ends
// when stored. Widget-free: the collector simulator reads the same texts.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace korv {

enum class AnaKind { Analysis, Accounting };

// "Drive usage analysis" .. "14 day storage pool usage"; "Node occupancy per pooltype",
// "Total occupancy per pooltype".
QStringList anareportitems(AnaKind kind);
// The day list of the analysis ("14 days" .. "1 day") and its DATE1 values.
inline constexpr std::array<int, 8> kAnaDays = {14, 7, 6, 5, 4, 3, 2, 1};
QStringList anadayitems();
// "This month", "Last month", "Month-2" .. "Month-10".
QStringList anamonthitems();
// "Printer", "PDF-file", "RTF-file"; "Printer", "PDF file", "RTF file", "Excel file".
QStringList anadestitems(AnaKind kind);
// The attachment box is enabled for the destinations that make a file.
bool anaattachallowed(AnaKind kind, int dest);
// The first item of the library list, written as no LIB line.
inline constexpr char kAllLibraries[] = "ALL LIBRARIES";

struct AnaDefinition
{
    AnaKind kind = AnaKind::Analysis;
    QString title;
    QList<int> rep;   // report list indices, from 0
    QStringList serv; // server names
    QString lib = QString::fromLatin1(kAllLibraries);
    QString node;   // node selection comma text
    QString vm;     // VM selection text (analysis)
    int date1 = 1;  // days (analysis)
    int format = 0; // 0 graphs only, 1 graphs and text (analysis)
    int month = 1;  // month list index (accounting)
    int dest = 0;
    QString mail;
    bool mailattach = false;
    int pofontsize = 8;
    int poorient = 0; // 0 portrait, 1 landscape
    QString sched;
    int order = 0; // 0 by report, 1 by server

    // The lines in their fixed order for the kind; line breaks inside values are taken out.
    QStringList tolines() const;
    QString totext() const;
    // Values by key (keys in any case). A REP item that is no number or names no report is
    // skipped; the rest of the definition is read all the same.
    static AnaDefinition fromlines(AnaKind kind, const QStringList &lines);
    static AnaDefinition fromtext(AnaKind kind, const QString &text);

    bool operator==(const AnaDefinition &o) const = default;
};

// The checks of a definition before it is saved or built, in order; the first that fails
// gives its message, empty when sound.
QString anadefproblem(const AnaDefinition &def);

} // namespace korv
