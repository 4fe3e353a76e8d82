#pragma once
// The schedule style part of the dialogs that define and update schedules (client schedules,
// retention rules): the classic page (period, period units, day of week) and the enhanced page
// (day of month, month, week of month and the ten day boxes), which of the two is sent, how they
// take a schedule's stored values, and the parameters they add to the command.

#include "core/dialogblock.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace korv {

// A date of a select (yyyy-mm-dd) as commands take it (mm/dd/yyyy); any other text unchanged.
QString commanddate(const QString &isodate);
// The day boxes of the enhanced page ("dowany", "dowwd", ..., "dowsu") a stored day of week
// checks: "ANY", "WD" and "WE" alone, the days when it lists them ("MON,WED,FRI").
QStringList enhanceddayboxes(const QString &dayofweek);
// The day parameter value of the checked boxes, in the order any, weekd, weeke, mo ... su.
QString enhanceddays(const QStringList &checkedboxes);

// What the classic page holds: the period, its units and the day of week of a schedule, or the
// day of week and the frequency of a retention rule.
enum class ClassicPage { Period, Frequency };

// The rows of a dialog's table followed by those of the two style pages: the classic page at
// index classicpage of the dialog's pages, the enhanced page after it. The pages of a schedule
// carry the schedule's help entries, those of a retention rule the rule's.
std::vector<DialogControl> withstylepages(std::span<const DialogControl> general, int classicpage,
                                          ClassicPage classic = ClassicPage::Period);

// The style pages of one dialog. A stored schedule keeps its own style until the user changes a
// value on a style page: then the style is that page's, and looking at the other page changes
// nothing. A new schedule (or one not found) takes the style of the style page last in front.
class SchedStylePages
{
public:
    SchedStylePages(Tblockform *dialog, int classicpage, bool enhanced,
                    ClassicPage classic = ClassicPage::Period);

    bool enhanced() const { return page() == m_classic + 1; }

    // A schedule's stored values: its style ("Classic" or "Enhanced"; the first letter counts),
    // day of week, period, period units, day of month, month and week of month. The page of a
    // stored style comes to the front.
    struct Stored
    {
        QString style, dayofweek, period, perunits, dayofmonth, month, weekofmonth;
    };
    void fill(const Stored &s);
    // Of a schedule not found: both pages empty, and no style chosen until the user turns to
    // one.
    void clear();
    // The stored frequency of a retention rule's classic page.
    void setfrequency(const QString &frequency);

    // " per=.. peru=.. day=.. schedstyle=c" (a retention rule: " day=.. freq=.. schedstyle=c")
    // or " dayofm=.. month=.. week=.. day=mo,fr schedstyle=e"; empty while no style is chosen;
    // nothing (the user told) when a value was refused.
    std::optional<QString> parameters();

private:
    void setenhanced(bool enhanced) { m_page = m_classic + (enhanced ? 1 : 0); }
    // The style page whose style is sent; -1 for none.
    int page() const { return m_stored && m_changed >= 0 ? m_changed : m_page; }
    // A value the user changes in control makes page the one sent.
    void follow(const char *control, int page);
    // The day boxes in the left and right panels their group's caption names.
    void paneldayboxes();

    Tblockform *m_dialog;
    int m_classic;
    int m_page;            // the page last in front, or the stored schedule's style
    int m_changed = -1;    // the style page the user last changed a value on
    bool m_stored = false; // m_page holds a stored schedule's style: turning pages leaves it
    ClassicPage m_kind;
};

} // namespace korv
