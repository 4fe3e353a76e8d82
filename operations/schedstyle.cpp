/*
 * Builds and runs the two style pages that the dialogs of schedules and retention rules share.
 * withstylepages adds their rows to a dialog's table; once the dialog has its controls,
 * SchedStylePages connects to them and notes which page's style is to be sent. fill or clear loads
 * the state, signals from the tabs and controls change it, and parameters turns the chosen page
 * into command text. The choice rests on m_page, m_changed and m_stored, which page() combines.
 */
#include "operations/schedstyle.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <span>
#include <string_view>

namespace korv {

namespace {
using enum Ctl;
using enum Val;

constexpr char kDayGroup[] = "Day of week, either one from the left panel or any from the right panel :";

// clang-format off
const DialogControl kStyleRows[] = {
    {.name = "per", .label = "Period :", .deflt = "1", .maxlen = 5, .help = "#204010", .val = Number, .lo = 1, .hi = 999},
    {.name = "peru", .label = "Period units :", .kind = List, .items = "HOURS|DAYS|WEEKS|MONTHS|YEARS|ONETIME", .deflt = "DAYS", .help = "#204011"},
    {.name = "day", .label = "Day of week :", .kind = List, .items = "Any|Weekday|Weekend|Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday", .deflt = "Any", .help = "#204012"},
    {.name = "dayofm", .label = "Day of month :", .maxlen = 20, .page = 1, .help = "#204016"},
    {.name = "month", .label = "Month :", .maxlen = 40, .page = 1, .help = "#204017"},
    {.name = "week", .label = "Week of month :", .maxlen = 20, .page = 1, .help = "#204018"},
    {.name = "dowany", .label = "Any", .kind = Check, .deflt = "1", .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowwd", .label = "Weekday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowwe", .label = "Weekend", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowmo", .label = "Monday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowtu", .label = "Tuesday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowwed", .label = "Wednesday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowth", .label = "Thursday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowfr", .label = "Friday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowsa", .label = "Saturday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
    {.name = "dowsu", .label = "Sunday", .kind = Check, .page = 1, .group = kDayGroup, .help = "#204012"},
};
// The classic page of a retention rule.
const DialogControl kFrequencyRows[] = {
    {.name = "day", .label = "Day of week :", .kind = List, .items = "Any|Weekday|Weekend|Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday", .deflt = "Any", .help = "#278009"},
    {.name = "freq", .label = "Frequency:", .kind = List, .items = "Weekly|Monthly|Quarterly|Yearly|Onetime", .deflt = "Weekly", .help = "#278010"},
};
// clang-format on

// A retention rule's help entries on the enhanced page: its own for the day of month, month and
// week of month, and that of its day of week for the day boxes.
const char *frequencyhelp(const DialogControl &c)
{
    const std::string_view name(c.name);
    if (name == "dayofm")
        return "#278014";
    if (name == "month")
        return "#278015";
    if (name == "week")
        return "#278016";
    if (c.kind == Ctl::Check)
        return "#278009";
    return c.help;
}

// The enhanced day boxes in the order their values are sent.
const char *const kDayBoxes[] = {"dowany", "dowwd", "dowwe", "dowmo", "dowtu",
                                 "dowwed", "dowth", "dowfr", "dowsa", "dowsu"};
// The three arrays are parallel: index 5 is the box dowwed, the sent value "we" and the stored
// word "WED". Entries 0 to 2 are the choices that stand alone and 3 to 9 the days, a split that
// enhanceddayboxes and paneldayboxes rely on, so the order must not change in one array alone.
const char *const kDayValues[] = {"any", "weekd", "weeke", "mo", "tu", "we", "th", "fr", "sa", "su"};
const char *const kDayWords[] = {"ANY", "WD", "WE", "MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};

void setitem(QComboBox *combo, const QString &value)
{
    // The match ignores case, so a stored "MONDAY" finds "Monday". A text that is not in the list
    // gives -1, which leaves the box without a selection.
    combo->setCurrentIndex(combo->findText(value.trimmed(), Qt::MatchFixedString));
}
} // namespace

QString commanddate(const QString &isodate)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString t = isodate.trimmed();
    // The pattern tests the shape and not the calendar. Positions 0 to 3 are then the year, 5 and
    // 6 the month, 8 and 9 the day. A text that fails goes back untrimmed.
    if (!iso.match(t).hasMatch())
        return isodate;
    return t.mid(5, 2) + u'/' + t.mid(8, 2) + u'/' + t.left(4);
}

QStringList enhanceddayboxes(const QString &dayofweek)
{
    const QString d = dayofweek.trimmed().toUpper();
    QStringList out;
    // These three need equality: "WED" contains "WE", so a search would check Weekend for a
    // Wednesday.
    for (int i = 0; i < 3; ++i)
        if (d == QLatin1String(kDayWords[i]))
            out.append(QLatin1String(kDayBoxes[i]));
    // "MON,WED,FRI" gives dowmo, dowwed and dowfr, in table order however the days were listed; an
    // empty text gives no box.
    for (int i = 3; i < 10; ++i)
        if (d.contains(QLatin1String(kDayWords[i])))
            out.append(QLatin1String(kDayBoxes[i]));
    return out;
}

QString enhanceddays(const QStringList &checkedboxes)
{
    QStringList out;
    // The loop goes over the table and not the argument, so the boxes dowfr, dowmo give "mo,fr".
    // No checked box gives an empty text.
    for (int i = 0; i < 10; ++i)
        if (checkedboxes.contains(QLatin1String(kDayBoxes[i])))
            out.append(QLatin1String(kDayValues[i]));
    return out.join(u',');
}

std::vector<DialogControl> withstylepages(std::span<const DialogControl> general, int classicpage,
                                          ClassicPage classic)
{
    std::vector<DialogControl> out(general.begin(), general.end());
    if (classic == ClassicPage::Frequency)
        for (DialogControl c : kFrequencyRows) {
            c.page += classicpage;
            out.push_back(c);
        }
    for (DialogControl c : kStyleRows) {
        // A retention rule has classic rows of its own, added above, so the page 0 rows of a
        // schedule are left out. The test must come before the page is shifted: with classicpage
        // 2, the row "dayofm" moves from page 1 to page 3.
        if (classic == ClassicPage::Frequency && c.page == 0)
            continue;
        if (classic == ClassicPage::Frequency)
            c.help = frequencyhelp(c);
        c.page += classicpage;
        out.push_back(c);
    }
    return out;
}

SchedStylePages::SchedStylePages(Tblockform *dialog, int classicpage, bool enhanced, ClassicPage classic)
    : m_dialog(dialog)
    , m_classic(classicpage)
    , m_page(classicpage + (enhanced ? 1 : 0))
    , m_kind(classic)
{
    // The lambdas here and in follow hold a pointer to this object, with the dialog as their
    // context, so the object must stay at its address for as long as the dialog can emit. The
    // dialog's controls must exist by now, since they are looked up by name.
    if (QTabWidget *pages = dialog->pages)
        QObject::connect(pages, &QTabWidget::currentChanged, dialog, [this](int index) {
            if (!m_stored && (index == m_classic || index == m_classic + 1))
                m_page = index;
        });
    static const char *const period[] = {"per", "peru", "day"};
    static const char *const frequency[] = {"day", "freq"};
    for (const char *name : m_kind == ClassicPage::Period ? std::span<const char *const>(period)
                                                          : std::span<const char *const>(frequency))
        follow(name, m_classic);
    for (const char *name : {"dayofm", "month", "week"})
        follow(name, m_classic + 1);
    for (const char *box : kDayBoxes)
        follow(box, m_classic + 1);
    paneldayboxes();
}

void SchedStylePages::paneldayboxes()
{
    // The group's caption speaks of two panels: "Any", "Weekday" and "Weekend" (one of them) on
    // the left, the seven days (any of them) on the right.
    QWidget *first = m_dialog->control(kDayBoxes[0]);
    auto *group = first ? qobject_cast<QGroupBox *>(first->parentWidget()) : nullptr;
    if (!group)
        return;
    // A widget holds one layout, so the old one must go before the new one can be set. Deleting a
    // layout leaves its widgets in place, ready to be laid out anew.
    delete group->layout();
    auto *panels = new QHBoxLayout(group);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    for (size_t i = 0; i < std::size(kDayBoxes); ++i)
        (i < 3 ? left : right)->addWidget(m_dialog->control(kDayBoxes[i]));
    left->addStretch(1);
    panels->addLayout(left);
    panels->addLayout(right);
    panels->addStretch(1);
}

void SchedStylePages::follow(const char *control, int page)
{
    // Only what the user does counts: the values a schedule is shown with are no choice.
    QWidget *w = m_dialog->control(control);
    const auto changed = [this, page] { m_changed = page; };
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // textEdited, activated and clicked come from user input, while setText, setCurrentIndex
        // and setChecked do not emit them. That lets fill and clear set values without marking a
        // page as changed.
        QObject::connect(edit, &QLineEdit::textEdited, m_dialog, changed);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QObject::connect(combo, &QComboBox::activated, m_dialog, changed);
        // Typing in an editable box is reported by its line edit; activated alone would miss it.
        if (QLineEdit *typed = combo->lineEdit())
            QObject::connect(typed, &QLineEdit::textEdited, m_dialog, changed);
    } else if (auto *box = qobject_cast<QAbstractButton *>(w)) {
        QObject::connect(box, &QAbstractButton::clicked, m_dialog, changed);
    }
}

void SchedStylePages::clear()
{
    Tblockform &d = *m_dialog;
    // findChild is used because a dialog holds one kind of classic page: "freq" is absent for a
    // schedule, "per" and "peru" for a retention rule.
    for (const char *combo : {"peru", "day", "freq"})
        if (auto *c = d.findChild<QComboBox *>(QLatin1String(combo)))
            c->setCurrentIndex(-1);
    for (const char *edit : {"per", "dayofm", "month", "week"})
        if (auto *e = d.findChild<QLineEdit *>(QLatin1String(edit)))
            e->clear();
    for (const char *box : kDayBoxes)
        d.check(box)->setChecked(false);
    // With -1 here and no stored style, page() gives -1, and parameters sends nothing until the
    // tab handler sets m_page.
    m_page = -1;
    m_stored = false;
    m_changed = -1;
}

void SchedStylePages::fill(const Stored &s)
{
    Tblockform &d = *m_dialog;
    if (m_kind == ClassicPage::Period) {
        setitem(d.combo("peru"), s.perunits.toUpper());
        d.edit("per")->setText(s.period);
    }
    d.edit("dayofm")->setText(s.dayofmonth);
    d.edit("month")->setText(s.month);
    d.edit("week")->setText(s.weekofmonth);
    const bool classic = s.style.trimmed().toUpper().startsWith(u'C');
    // Nothing stored (a schedule not found) leaves neither page a value.
    if (classic || s.style.trimmed().isEmpty())
        setitem(d.combo("day"), s.dayofweek.toUpper());
    // With no style both this and the branch above run, so both pages take the day of week; with a
    // style, the day control of the other page stays as it was.
    if (!classic) {
        const QStringList boxes = enhanceddayboxes(s.dayofweek);
        for (const char *box : kDayBoxes)
            d.check(box)->setChecked(boxes.contains(QLatin1String(box)));
    }
    // A non-empty style that does not begin with C counts as enhanced.
    setenhanced(!classic);
    m_stored = !s.style.trimmed().isEmpty();
    m_changed = -1;
    // A stored schedule opens on the page of its style.
    if (m_stored && d.pages)
        d.pages->setCurrentIndex(m_page);
}

void SchedStylePages::setfrequency(const QString &frequency)
{
    if (m_kind == ClassicPage::Frequency)
        setitem(m_dialog->combo("freq"), frequency.toUpper());
}

std::optional<QString> SchedStylePages::parameters()
{
    Tblockform &d = *m_dialog;
    QString out, style;
    // An empty text means that there is nothing to add, whereas nullopt below means that a value
    // was refused.
    if (page() < 0)
        return out;
    bool refused = false;
    // A refusal does not end the loops: the remaining controls are still read, and the text
    // gathered is dropped at the end.
    auto add = [&](const char *ctl) {
        if (const std::optional<QString> p = d.addparm(d.control(ctl), true))
            out += *p;
        else
            refused = true;
    };
    if (!enhanced()) {
        if (m_kind == ClassicPage::Period)
            for (const char *ctl : {"per", "peru", "day"})
                add(ctl);
        else
            for (const char *ctl : {"day", "freq"})
                add(ctl);
        style = QStringLiteral(" schedstyle=c");
    } else {
        for (const char *ctl : {"dayofm", "month", "week"})
            add(ctl);
        QStringList checked;
        for (const char *box : kDayBoxes)
            if (d.check(box)->isChecked())
                checked.append(QLatin1String(box));
        // The boxes dowmo and dowfr give " day=mo,fr"; with none checked the parameter is left
        // out.
        const QString days = enhanceddays(checked);
        if (!days.isEmpty())
            out += QStringLiteral(" day=") + days;
        style = QStringLiteral(" schedstyle=e");
    }
    if (refused)
        return std::nullopt;
    // Of a schedule not found, a style page left empty sends nothing, not even its style.
    return out.isEmpty() && d.currentnotfound() ? out : out + style;
}

} // namespace korv
