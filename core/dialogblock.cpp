/*
 * Turns a table of controls into a dialog, and what the user enters into a server command. The
 * constructor walks the table once and builds, labels, lays out and binds one widget per row, so
 * the table index is the shared key by which control(), labelof() and valuesok() find widgets. On
 * show, FormShow reads the object's current values where there are any, fills the pick lists and
 * then sets the controls. On OK, valuesok() checks the texts, pass 3 of compsetup leaves the
 * parameters in cmdarg, and command() joins them to the verb and the object. Functions such as
 * checktable and checkvalue work on table data alone, without a widget.
 */
#include "core/dialogblock.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/hintdisp.h"
#include "core/passwordedit.h"
#include "wire/ispvalues.h"
#include "wire/quoting.h"
#include "platform/softassert.h"
#include "platform/uiport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace korv {

namespace {

// Characters a line edit shows when the table gives no maximum, and the bounds of the width.
constexpr int kDefaultChars = 20;
constexpr int kMinChars = 6;
constexpr int kMaxChars = 48;

// These four kinds become a QLineEdit or a QComboBox, the two widget classes whose text valuesok()
// reads; a kind added here needs its text read there too.
bool inpasses(Ctl kind)
{
    return kind == Ctl::Edit || kind == Ctl::Password || kind == Ctl::Combo || kind == Ctl::List;
}

// The width of chars average characters in w's font, with the frame around them.
int charswidth(const QWidget *w, int chars)
{
    // The clamp keeps very short and very long fields usable: a maxlen of 3 is sized as 6
    // characters, one of 200 as 48.
    return w->fontMetrics().averageCharWidth() * std::clamp(chars, kMinChars, kMaxChars) + 16;
}

} // namespace

QStringList tableitems(const char *items)
{
    // Splitting an empty text would give one empty item instead of none, and a spec without pages
    // would then seem to have one page with an empty name.
    if (!items || !*items)
        return {};
    return QString::fromUtf8(items).split(u'|');
}

std::vector<Teditformrec> editrows(std::span<const DialogControl> controls)
{
    // The highest number in use decides the size, so gaps get default rows: numbers 1, 2 and 5
    // give five rows, of which the third and fourth stay empty.
    int high = 0;
    for (const DialogControl &c : controls)
        high = std::max(high, std::min(c.ctlno, kMaxCtlNo));
    std::vector<Teditformrec> rows(static_cast<size_t>(high));
    for (const DialogControl &c : controls) {
        // Controls numbered 0 take part in no pass and get no row. If a number occurs twice, the
        // later table row overwrites the earlier one; checktable reports that case.
        if (c.ctlno >= 1 && c.ctlno <= kMaxCtlNo)
            rows[size_t(c.ctlno) - 1] = {c.colname, c.vers, c.condcol, c.condopr, c.condstr};
    }
    return rows;
}

// Collects all problems instead of stopping at the first. Names are compared in lower case, so
// "Desc" and "desc" count as the same name.
QStringList checktable(std::span<const DialogControl> controls, int pages)
{
    QStringList problems;
    QSet<QString> names;
    QSet<int> numbers;
    for (const DialogControl &c : controls) {
        const QString name = QString::fromUtf8(c.name);
        if (name.isEmpty())
            problems << QStringLiteral("a control without a name");
        else if (names.contains(name.toLower()))
            problems << QStringLiteral("the name %1 is used twice").arg(name);
        names.insert(name.toLower());
        if (c.ctlno < 0 || c.ctlno > kMaxCtlNo)
            problems
                << QStringLiteral("%1: number %2 is outside 0..%3").arg(name).arg(c.ctlno).arg(kMaxCtlNo);
        else if (c.ctlno > 0 && numbers.contains(c.ctlno))
            problems << QStringLiteral("%1: number %2 is used twice").arg(name).arg(c.ctlno);
        // Number 0 goes into the set as well, but the test above asks for duplicates only above 0,
        // so many controls may share it.
        numbers.insert(c.ctlno);
        if ((*c.colname || c.tag > 0) && (!inpasses(c.kind) || c.ctlno < 1))
            problems << QStringLiteral("%1: a select column or tag on a control in no pass").arg(name);
        // With three pages, -1 to 2 are valid; with no page names or just one, only 0 is, because
        // there are no tabs to stand above.
        if (c.page < (pages > 1 ? kAboveTabs : 0) || c.page >= std::max(pages, 1))
            problems << QStringLiteral("%1: page %2 does not exist").arg(name).arg(c.page);
        if (c.condopr != 0 && c.ctlno < 1)
            problems << QStringLiteral("%1: a condition on a control without a number").arg(name);
        if ((c.val != Val::Any || c.required) && !inpasses(c.kind))
            problems << QStringLiteral("%1: a value check on a control without a text").arg(name);
        if (c.val == Val::Number && c.lo > c.hi)
            problems << QStringLiteral("%1: the range %2 to %3 is empty").arg(name).arg(c.lo).arg(c.hi);
    }
    return problems;
}

QString fieldname(const DialogControl &c)
{
    QString label = QString::fromUtf8(c.label).remove(u'&').trimmed();
    if (label.endsWith(u':'))
        label.chop(1);
    // The second trim removes the space that stood before the colon: "&Access :" becomes "Access
    // :", then "Access " and at last "Access".
    label = label.trimmed();
    return label.isEmpty() ? QString::fromUtf8(c.name) : label;
}

QString checkvalue(const DialogControl &c, const QString &value)
{
    const QString v = value.trimmed();
    const QString field = fieldname(c);
    // Emptiness is settled before the kind is looked at, so an optional number, time or date may
    // stay empty without being refused as malformed.
    if (v.isEmpty())
        return c.required ? QStringLiteral("%1 must be given").arg(field) : QString();
    switch (c.val) {
    case Val::Any:
        return {};
    case Val::Number: {
        // The words are tried before the range: with lo 0, hi 100 and words "NOLIMIT", both
        // "nolimit" and "50" pass, while "abc" is answered with "a whole number from 0 to 100 or
        // NOLIMIT".
        const QStringList words = tableitems(c.words);
        for (const QString &w : words)
            if (v.compare(w, Qt::CaseInsensitive) == 0)
                return {};
        if (iswholenumber(v, c.lo, c.hi))
            return {};
        QString takes = QStringLiteral("a whole number from %1 to %2").arg(c.lo).arg(c.hi);
        if (!words.isEmpty())
            takes += QStringLiteral(" or ") + words.join(QStringLiteral(" or "));
        // The three texts go in with one arg() call because v is what the user typed: with chained
        // calls, a "%2" or "%3" inside an earlier text would be replaced by a later one.
        return QStringLiteral("%1 must be %2 (not %3)").arg(field, takes, v);
    }
    case Val::TimeOfDay:
        if (isisptime(v))
            return {};
        return QStringLiteral("%1 must be a time of day from 00:00:00 to 23:59:59 (hh:mm or hh:mm:ss), "
                              "NOW or NOW+hh:mm (not %2)")
            .arg(field, v);
    case Val::CalendarDate:
        if (isispdate(v))
            return {};
        return QStringLiteral("%1 must be a date that exists as mm/dd/yyyy, TODAY or TODAY-days "
                              "(not %2)")
            .arg(field, v);
    }
    return {};
}

Refusal checkvalues(std::span<const DialogControl> controls, std::span<const FieldValue> values)
{
    // Stops at the shorter of the two spans. The index returned is the table row, which valuesok()
    // uses to find the control, so inactive rows must be passed along and not left out.
    for (size_t i = 0; i < controls.size() && i < values.size(); ++i) {
        if (!values[i].active)
            continue;
        const QString why = checkvalue(controls[i], values[i].text);
        if (!why.isEmpty())
            return {int(i), why};
    }
    return {};
}

} // namespace korv

using korv::Ctl;
using korv::DialogControl;

Tblockform::Tblockform(QWidget *owner, const korv::DialogSpec &spec)
    : Teditform(owner)
    , m_spec(spec)
    , m_rows(korv::editrows(spec.controls))
{
    setWindowTitle(QString::fromUtf8(spec.caption));

    // One column of rows per page; a group box holds its rows in a form of its own, and rows
    // after it start a new form below it.
    struct Page
    {
        QVBoxLayout *box = new QVBoxLayout;
        QFormLayout *form = nullptr; // the form the next ungrouped row goes to
        QHash<QString, QFormLayout *> groups;
    };
    const QStringList pagenames = korv::tableitems(spec.pages);
    KORV_SOFT_ASSERT(korv::checktable(spec.controls, int(pagenames.size())).isEmpty());
    // There is at least one page even when the spec names none. The vector is created at its final
    // size, so each Page makes a box of its own; a copied Page would share the box pointer.
    std::vector<Page> pagelist(size_t(std::max<qsizetype>(1, pagenames.size())));
    Page above; // the rows above the tab pages
    auto newform = [] {
        auto *f = new QFormLayout;
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        f->setLabelAlignment(Qt::AlignLeft);
        return f;
    };
    auto formfor = [&](const DialogControl &c) -> QFormLayout * {
        // A page number out of range is clamped, not refused: 7 in a dialog of three pages lands
        // on the last one, and kAboveTabs in a dialog without tabs lands on the single page.
        Page &page = c.page == korv::kAboveTabs && pagelist.size() > 1
                         ? above
                         : pagelist[std::min(size_t(std::max(c.page, 0)), pagelist.size() - 1)];
        const QString gname = QString::fromUtf8(c.group);
        if (gname.isEmpty()) {
            if (!page.form) {
                page.form = newform();
                page.box->addLayout(page.form);
            }
            return page.form;
        }
        // Rows of a group need not stand together in the table. With A ungrouped, B in G, C
        // ungrouped and D in G, the page shows A, the box G holding B and D, then C.
        if (QFormLayout *f = page.groups.value(gname))
            return f;
        auto *g = new QGroupBox(gname, this);
        QFormLayout *f = newform();
        g->setLayout(f);
        page.box->addWidget(g);
        page.groups.insert(gname, f);
        page.form = nullptr;
        return f;
    };

    // Each turn adds exactly one entry to m_labels and one binding, in table order. control() and
    // labelof() turn a row's position into an index of these lists, so skipping a row here or
    // binding another widget earlier would make them return the wrong widget.
    for (const DialogControl &c : spec.controls) {
        QWidget *ctl = build(c);
        QFormLayout *form = formfor(c);
        QWidget *label = nullptr;
        if (c.kind == Ctl::Check) {
            form->addRow(ctl);
            label = ctl;
        } else {
            auto *lab = new QLabel(QString::fromUtf8(c.label), this);
            lab->setObjectName(QStringLiteral("lab_") + QString::fromUtf8(c.name));
            lab->setBuddy(ctl);
            lab->setToolTip(QString::fromUtf8(c.help));
            form->addRow(lab, ctl);
            label = lab;
        }
        // The help key sits on label and control alike: Teditform::display() reddens the labels
        // whose tooltip equals the key, and its event filter looks for the key on the control that
        // gets the focus.
        ctl->setToolTip(QString::fromUtf8(c.help));
        m_labels.append(label);
        bind(ctl, QString::fromUtf8(c.name), c.ctlno, c.tag, label == ctl ? nullptr : label);
    }

    auto *left = new QVBoxLayout;
    m_column = left;
    if (pagelist.size() > 1) {
        left->addLayout(above.box);
        pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("pages"));
        for (size_t i = 0; i < pagelist.size(); ++i) {
            auto *w = new QWidget(pages);
            pagelist[i].box->addStretch(1);
            w->setLayout(pagelist[i].box);
            pages->addTab(w, pagenames[qsizetype(i)]);
        }
        left->addWidget(pages, 1);
    } else {
        // Without tabs formfor never puts a row into this box, and no layout has taken ownership
        // of it, so it has to be deleted here.
        delete above.box;
        left->addLayout(pagelist.front().box);
        left->addStretch(1);
    }
    const korv::ButtonRow row =
        korv::buttonrow(this, QString::fromUtf8(spec.ok), QString::fromUtf8(spec.cancel));
    buttonbox = row.box;
    okbut = row.ok;
    cancelbut = row.cancel;
    left->addWidget(buttonbox);

    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    if (spec.helppanel) {
        hd = new Thintdisp_f(this);
        // The dialog's own key: resting on the background of the dialog (or on anything in it
        // that has no key of its own) shows the detail text again.
        setToolTip(QString::fromUtf16(korv::kDetailKey));
        hd->setMinimumWidth(300);
        top->addWidget(hd, 1);
    }
    // The check runs before the virtual okbutClick, so a dialog that replaces okbutClick still has
    // its values checked when the button is pressed.
    if (okbut)
        connect(okbut, &QPushButton::clicked, this, [this] {
            if (valuesok())
                okbutClick();
        });
    QList<QAbstractButton *> others;
    if (cancelbut)
        others.append(cancelbut);
    // From here on setstates() governs the buttons: OK follows maysend(), and the others are
    // disabled while a command runs.
    setbuttons(okbut, others);
}

QWidget *Tblockform::build(const DialogControl &c)
{
    const QStringList items = korv::tableitems(c.items);
    const QString deflt = QString::fromUtf8(c.deflt);
    switch (c.kind) {
    case Ctl::Edit:
    case Ctl::Password: {
        auto *e = new QLineEdit(deflt, this);
        if (c.kind == Ctl::Password)
            korv::makepassword(e);
        // The limit is set after the default text, and QLineEdit cuts text it already holds, so a
        // default longer than maxlen is shortened.
        if (c.maxlen > 0)
            e->setMaxLength(c.maxlen);
        e->setMinimumWidth(korv::charswidth(e, c.maxlen > 0 ? c.maxlen : korv::kDefaultChars));
        return e;
    }
    case Ctl::Combo:
    case Ctl::List: {
        auto *cb = new QComboBox(this);
        cb->setEditable(c.kind == Ctl::Combo);
        if (cb->isEditable())
            cb->setInsertPolicy(QComboBox::NoInsert);
        cb->addItems(items);
        // Items are never clipped; an editable one is also wide enough for its longest value.
        cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (c.kind == Ctl::Combo)
            cb->setMinimumContentsLength(
                std::clamp(c.maxlen > 0 ? c.maxlen : korv::kDefaultChars, korv::kMinChars, korv::kMaxChars));
        // The match ignores case. When nothing matches, a List keeps its first item, which Qt
        // selects as items are added; an editable Combo has its text replaced by the default, so
        // without a default it starts empty and not with the first item.
        const int at = cb->findText(deflt, Qt::MatchFixedString);
        if (at >= 0)
            cb->setCurrentIndex(at);
        else if (cb->isEditable())
            cb->setEditText(deflt);
        return cb;
    }
    case Ctl::Check: {
        auto *b = new QCheckBox(QString::fromUtf8(c.label), this);
        b->setChecked(deflt == u"1");
        return b;
    }
    case Ctl::Radio: {
        // Radio buttons exclude one another among the children of one parent, so each group needs
        // its own widget; directly on the dialog, two groups would act as one.
        auto *w = new QWidget(this);
        auto *box = new QHBoxLayout(w);
        box->setContentsMargins(0, 0, 0, 0);
        for (const QString &item : items) {
            // "yes=Keep a=b" gives the name "yes" and the caption "Keep a=b", since only the first
            // "=" separates. An item without "=" is both name and caption. The object name is what
            // radio() returns and setradio() looks for.
            const QString name = item.section(u'=', 0, 0);
            auto *r = new QRadioButton(item.contains(u'=') ? item.section(u'=', 1) : name, w);
            r->setObjectName(name);
            r->setChecked(name == deflt);
            box->addWidget(r);
        }
        box->addStretch(1);
        return w;
    }
    case Ctl::Spin: {
        auto *s = new QSpinBox(this);
        // The range must come before the value, because setValue clamps: with "1|1000" and a
        // default of 500, Qt's initial range of 0 to 99 would cut the value to 99.
        if (items.size() == 2)
            s->setRange(items[0].toInt(), items[1].toInt());
        s->setValue(deflt.toInt());
        return s;
    }
    case Ctl::Date: {
        auto *d = new QDateEdit(this);
        d->setCalendarPopup(true);
        // Defaults are written in ISO form, as 2024-01-31, unlike the mm/dd/yyyy that checkvalue
        // asks of a typed date.
        if (!deflt.isEmpty())
            d->setDate(QDate::fromString(deflt, Qt::ISODate));
        return d;
    }
    case Ctl::Time: {
        auto *t = new QTimeEdit(this);
        if (!deflt.isEmpty())
            t->setTime(QTime::fromString(deflt, Qt::ISODate));
        return t;
    }
    case Ctl::Memo: {
        auto *m = new QPlainTextEdit(deflt, this);
        return m;
    }
    }
    return new QWidget(this);
}

void Tblockform::addabove(QWidget *w)
{
    // Inserting at the top puts the latest widget first, so of several added this way the last one
    // stands highest, also above the rows and tab pages.
    m_column->insertWidget(0, w);
}

void Tblockform::addbelow(QWidget *w)
{
    // Each widget goes directly before the buttons, so several added this way keep the order of
    // the calls.
    m_column->insertWidget(m_column->indexOf(buttonbox), w);
}

const DialogControl *Tblockform::row(const char *name) const
{
    for (const DialogControl &c : m_spec.controls) {
        // The comparison is case-sensitive, although checktable treats names differing only in
        // case as duplicates: callers must spell the name as the table does.
        if (qstrcmp(c.name, name) == 0)
            return &c;
    }
    return nullptr;
}

QWidget *Tblockform::control(const char *name) const
{
    const DialogControl *c = row(name);
    if (!KORV_SOFT_ASSERT(c))
        return nullptr;
    // c points into the span, so the subtraction gives its table row, which is also its position
    // among the bound controls.
    return boundcontrols().value(c - m_spec.controls.data());
}

template <class T> T *Tblockform::typed(const char *name) const
{
    auto *w = qobject_cast<T *>(control(name));
    KORV_SOFT_ASSERT(w);
    return w;
}

QLineEdit *Tblockform::edit(const char *name) const
{
    return typed<QLineEdit>(name);
}

QComboBox *Tblockform::combo(const char *name) const
{
    return typed<QComboBox>(name);
}

QCheckBox *Tblockform::check(const char *name) const
{
    return typed<QCheckBox>(name);
}

QSpinBox *Tblockform::spin(const char *name) const
{
    return typed<QSpinBox>(name);
}

QWidget *Tblockform::labelof(const char *name) const
{
    const DialogControl *c = row(name);
    if (!KORV_SOFT_ASSERT(c))
        return nullptr;
    return m_labels.value(c - m_spec.controls.data());
}

QString Tblockform::radio(const char *name) const
{
    if (QWidget *w = control(name)) {
        for (const QRadioButton *r : w->findChildren<QRadioButton *>()) {
            if (r->isChecked())
                return r->objectName();
        }
    }
    return {};
}

void Tblockform::setradio(const char *name, const QString &button)
{
    if (QWidget *w = control(name)) {
        // Checking one button unchecks its siblings. A name that matches no button leaves the
        // group as it was.
        if (auto *r = w->findChild<QRadioButton *>(button))
            r->setChecked(true);
    }
}

QString Tblockform::object() const
{
    // A refusal is reported here, so callers need only treat an empty text as a reason to stop,
    // without a message of their own.
    const korv::Quoted q = korv::ispname(u"Name", mydata);
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return q.text;
}

QString Tblockform::detailquery() const
{
    if (!*m_spec.query || mydata.isEmpty())
        return {};
    const QString obj = object();
    return obj.isEmpty() ? QString()
                         : QStringLiteral("-displ=list ") + QString::fromUtf8(m_spec.query) + u' ' + obj +
                               QStringLiteral(" f=d");
}

QString Tblockform::currentselect() const
{
    if (!*m_spec.from || !*m_spec.key)
        return {};
    const korv::Quoted value = korv::sqlstring(u"Name", mydata);
    if (!value) {
        plat::showMessage(QStringLiteral("Error"), value.error);
        return {};
    }
    // With precols "pooltype,devclass" and dbcols "description" the list becomes
    // "pooltype,devclass,description"; the comma is added only when both parts hold something.
    // Pass 1 must have run, because it fills dbcols.
    QString cols = QString::fromUtf8(m_spec.precols);
    if (!cols.isEmpty() && !dbcols.isEmpty())
        cols += u',';
    cols += dbcols;
    return QStringLiteral("select ") + cols + QStringLiteral(" from ") + QString::fromUtf8(m_spec.from) +
           QStringLiteral(" where ") + QString::fromUtf8(m_spec.key) + u'=' + value.text;
}

QString Tblockform::command() const
{
    if (!KORV_SOFT_ASSERT(*m_spec.verb))
        return {};
    // No object at all is normal for a define dialog and gives the verb with its parameters; an
    // object that was given but refused gives an empty command, so that nothing is sent without
    // its name.
    const QString obj = mydata.isEmpty() ? QString() : object();
    if (!mydata.isEmpty() && obj.isEmpty())
        return {};
    QString cmd = QString::fromUtf8(m_spec.verb);
    if (!obj.isEmpty())
        cmd += u' ' + obj;
    // No space is put before cmdarg here, so the parameter text must bring its own separator.
    return cmd + cmdarg;
}

void Tblockform::showdetail()
{
    // initfill writes into myhd, so the panel must be set before the query runs.
    myhd = hd;
    const QString query = detailquery();
    if (!query.isEmpty()) // initfill says in the detail panel when the text could not be read
        (void)initfill(query);
}

void Tblockform::readcurrent()
{
    const QString precols = QString::fromUtf8(m_spec.precols);
    // One more than the number of commas: "pooltype,devclass" gives 2. A column expression with a
    // comma of its own would count as two. It must be set before pass 1, which hands it to
    // collectcolumns together with colnum.
    preselects = precols.isEmpty() ? 0 : int(precols.count(u',')) + 1;
    compsetup(1, rows());
    if (dbcols.isEmpty() && precols.isEmpty())
        return; // nothing to read
    // An empty select means it could not be built, and currentunread() reports that and marks the
    // values as unread. With NoRow::Empty, an object the server does not find leaves the fields
    // empty but still lets the user send what he fills in.
    const QString select = currentselect();
    if (select.isEmpty())
        currentunread();
    else
        selectcurrent(select, NoRow::Empty);
}

void Tblockform::fillcontrols()
{
    // Pass 2 puts the values read into the controls and sets their enabled state; pass 0 only does
    // the latter. Neither enables a control that has been disabled explicitly.
    compsetup(m_spec.update ? 2 : 0, rows());
}

void Tblockform::FormShow()
{
    myhd = hd;
    if (m_spec.update) {
        showdetail();
        readcurrent();
    } else if (hd) {
        // A new object has no current settings to show: the panel says what it is for
        // instead of standing empty.
        hd->disp_option(QStringLiteral("Point at the name of a field to read its help here."));
    }
    // The lists must be full before fillcontrols(), because pass 2 selects a read value by finding
    // it among the items; in a list filled later the value would not be selected. filled() comes
    // last, as it works on the values shown.
    picklists();
    fillcontrols();
    filled();
}

bool Tblockform::valuesok()
{
    std::vector<korv::FieldValue> values;
    values.reserve(m_spec.controls.size());
    const QList<QWidget *> controls = boundcontrols();
    // One entry is added per table row, also for controls without a text, so that the refused row
    // number fits both the table and the controls.
    for (qsizetype i = 0; i < qsizetype(m_spec.controls.size()); ++i) {
        korv::FieldValue v;
        // isHidden() is true only for a control hidden itself, not for one on a tab page at the
        // back, so values on pages the user is not looking at are checked too.
        QWidget *ctl = controls.value(i);
        // What the user cannot change is not held against him.
        v.active = ctl && ctl->isEnabled() && !ctl->isHidden();
        if (auto *e = qobject_cast<QLineEdit *>(ctl))
            v.text = e->text();
        else if (auto *cb = qobject_cast<QComboBox *>(ctl))
            v.text = cb->currentText();
        else
            v.active = false;
        values.push_back(v);
    }
    const korv::Refusal r = korv::checkvalues(m_spec.controls, values);
    if (r.row < 0)
        return true;
    plat::showMessage(QStringLiteral("Error"), r.message);
    QWidget *ctl = controls.value(r.row);
    if (pages) {
        // A control above the tabs belongs to no page, and the page in front then stays. The
        // switch comes before setFocus so that the control is visible when it gets the focus.
        for (int p = 0; p < pages->count(); ++p)
            if (pages->widget(p)->isAncestorOf(ctl))
                pages->setCurrentIndex(p);
    }
    // The event filter ignores this focus reason, so the help panel keeps what it shows.
    ctl->setFocus(Qt::OtherFocusReason);
    return false;
}

void Tblockform::okbutClick()
{
    // Pass 3 must come before command(), which appends the cmdarg it builds. It returns false when
    // a value is refused or a drop-down's choices could not be read, and the dialog then stays
    // open with nothing sent.
    if (!maysend() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    // runcommand closes the dialog itself on success, so nothing here may rely on it staying open
    // afterwards.
    if (!cmd.isEmpty())
        runcommand(cmd);
}
