/*
 * Holds the activity log twice: rawdata has the lines of the last query, and the line model behind
 * the list has those on show. Get data refills both from the server, while Filter now picks from
 * rawdata again, so it needs no new request. Copying, finding and printing work on the lines on
 * show. The last hit, fline, is a row number in those lines and goes back to -1 when they are
 * replaced.
 */
#include "operations/actlog.h"

#include "core/picklists.h"
#include "core/topbar.h"
#include "display/msglines.h"
#include "display/pageengine.h"
#include "display/preview.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/actlogpanel.h"
#include "wire/clock.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korv {

QString actlogline(const QString &col0, const QString &col1)
{
    return col0 + u' ' + col1;
}

QChar actlogseverity(const QString &line)
{
    // A split whose a is not above zero yields a null QChar, which the type filter drops through
    // its default case.
    const MsgSplit s = msgsplit(line, false);
    return s.a > 0 ? s.severity(line) : QChar();
}

namespace {

// key + number in the line, the number not followed by another digit.
bool containsnumber(const QString &upper, QStringView key, const QString &number)
{
    const QString needle = key.toString() + number;
    // A hit inside a longer number must not end the search. With key "SESSION: " and number 12,
    // the line "SESSION: 123, SESSION: 12)" first hits before a 3 and goes on; the second hit is
    // followed by a bracket and counts.
    for (qsizetype at = upper.indexOf(needle); at >= 0; at = upper.indexOf(needle, at + 1)) {
        const qsizetype after = at + needle.size();
        // A number at the very end of the line counts as complete; the length is tested first
        // because there is no character to read there.
        if (after >= upper.size() || !upper.at(after).isDigit())
            return true;
    }
    return false;
}

} // namespace

bool actlogkeeps(const QString &line, const ActlogFilter &f)
{
    const QString value = f.value.trimmed();
    switch (f.by) {
    case ActlogFilter::Type:
        // D and E share the error check box. A line with another letter, or none, is dropped even
        // when all four boxes are ticked.
        switch (actlogseverity(line).unicode()) {
        case u'I':
            return f.normal;
        case u'S':
            return f.severe;
        case u'D':
        case u'E':
            return f.error;
        case u'W':
            return f.warning;
        default:
            return false;
        }
    case ActlogFilter::Session:
        // The line is put in capitals because the key is, which makes the match independent of
        // case. An empty value keeps no line.
        return !value.isEmpty() && containsnumber(line.toUpper(), u"SESSION: ", value);
    case ActlogFilter::Process:
        return !value.isEmpty() && containsnumber(line.toUpper(), u"PROCESS: ", value);
    case ActlogFilter::Text:
        // The test for an empty value is needed, since an empty text is contained in every line
        // and the filter would keep them all.
        return !value.isEmpty() && line.contains(value, Qt::CaseInsensitive);
    }
    return false;
}

QStringList actlogfilter(const QStringList &lines, const ActlogFilter &filter)
{
    QStringList out;
    for (const QString &l : lines)
        if (actlogkeeps(l, filter))
            out.append(l);
    return out;
}

} // namespace korv

namespace {

// Returns the widget it names, so that creating, naming and storing a control fit in one
// statement.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

Tactlog_f::Tactlog_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("actlog_f"));
    setWindowTitle(QStringLiteral("Activity log"));
    opencentred();
    capsave = windowTitle();
    tb = new Ttopbar_f(this);

    lines = new korv::MsgLineModel(korv::MsgLineModel::Kind::Log, this);
    list_n = named(new korv::MsgLineView(lines, this), "list_n");
    list_n->delegate()->foundinverse = true;

    // 1. The query.
    auto *query = new QGroupBox(QStringLiteral("1. Get the raw data from the activity log"), this);
    panel = new korv::ActlogPanel(query, {Qt::Horizontal, true, u"Ses. #:"});
    getdatabut = named(new QPushButton(QStringLiteral("Get data"), query), "getdatabut");
    getdatabut->setDefault(true);
    auto *qv = new QVBoxLayout(query);
    qv->addWidget(panel);
    qv->addWidget(getdatabut, 0, Qt::AlignLeft);

    // 2. The local filter.
    auto *filter = new QGroupBox(QStringLiteral("2. Filter the raw data on:  "), this);
    // The four radio buttons share the group box as parent, which is what makes Qt treat them as
    // exclusive.
    msgselect = named(new QRadioButton(QStringLiteral("Message type =========================>"), filter),
                      "msgselect");
    sesselect = named(new QRadioButton(QStringLiteral("Session number :"), filter), "sesselect");
    procselect = named(new QRadioButton(QStringLiteral("Process number :"), filter), "procselect");
    textselect = named(new QRadioButton(QStringLiteral("Free text :"), filter), "textselect");
    msgselect->setChecked(true);
    msgnorm = named(new QCheckBox(QStringLiteral("Normal messages"), filter), "msgnorm");
    msgsev = named(new QCheckBox(QStringLiteral("Severe messages"), filter), "msgsev");
    msgerr = named(new QCheckBox(QStringLiteral("Error messages"), filter), "msgerr");
    msgwarn = named(new QCheckBox(QStringLiteral("Warning messages"), filter), "msgwarn");
    for (QCheckBox *c : {msgnorm, msgsev, msgerr, msgwarn})
        c->setChecked(true);
    edsesnum = named(new QLineEdit(filter), "edsesnum");
    edprocnum = named(new QLineEdit(filter), "edprocnum");
    // Only digits may be typed here, which suits containsnumber: it tells where a number ends by
    // looking for a further digit.
    edsesnum->setValidator(korv::digitsonly(edsesnum));
    edprocnum->setValidator(korv::digitsonly(edprocnum));
    edfreetext = named(new QLineEdit(filter), "edfreetext");
    filterbut = named(new QPushButton(QStringLiteral("Filter now"), filter), "filterbut");
    auto *fl = new QGridLayout(filter);
    fl->addWidget(msgselect, 0, 0);
    auto *sev = new QVBoxLayout;
    for (QCheckBox *c : {msgnorm, msgsev, msgerr, msgwarn})
        sev->addWidget(c);
    fl->addLayout(sev, 0, 1, 1, 1);
    fl->addWidget(sesselect, 1, 0);
    fl->addWidget(edsesnum, 1, 1);
    fl->addWidget(procselect, 2, 0);
    fl->addWidget(edprocnum, 2, 1);
    fl->addWidget(textselect, 3, 0);
    fl->addWidget(edfreetext, 3, 1);
    fl->addWidget(filterbut, 4, 1);

    copybut_n =
        named(new QPushButton(QStringLiteral("Copy selected messages to clipboard"), this), "copybut_n");
    findbut = named(new QPushButton(QStringLiteral("Find text (latest) ..."), this), "findbut");
    findnextbut = named(new QPushButton(QStringLiteral("Find next earlier"), this), "findnextbut");
    auto *actions = new QVBoxLayout;
    actions->addWidget(copybut_n);
    actions->addWidget(findbut);
    actions->addWidget(findnextbut);
    actions->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(query, 2);
    bottom->addWidget(filter, 1);
    bottom->addLayout(actions);
    auto *l = new QVBoxLayout(this);
    l->addWidget(tb);
    l->addWidget(list_n, 1);
    l->addLayout(bottom);

    connect(getdatabut, &QPushButton::clicked, this, &Tactlog_f::getdatabutClick);
    // Switching from one button to another fires toggled twice, once for each button. The handler
    // only reads the state of msgselect, so running it twice does no harm.
    for (QRadioButton *r : {msgselect, sesselect, procselect, textselect})
        connect(r, &QRadioButton::toggled, this, &Tactlog_f::msgselectClick);
    connect(filterbut, &QPushButton::clicked, this, &Tactlog_f::filterbutClick);
    connect(copybut_n, &QPushButton::clicked, this, &Tactlog_f::copybut_nClick);
    connect(findbut, &QPushButton::clicked, this, &Tactlog_f::findbutClick);
    connect(findnextbut, &QPushButton::clicked, this, &Tactlog_f::findnextbutClick);
    // msgselect was checked before its signal was connected, so the check boxes are brought in
    // line with it by hand.
    msgselectClick();
    resize(1000, 750);
    Loaded();
}

void Tactlog_f::localformshow()
{
    // Lines and the find position from an earlier showing are dropped, so the window starts empty
    // until a query is run.
    rawdata.clear();
    lines->clear();
    fline = -1;
    panel->setperiod(korv::clock().now());
    // The node names are read for this window's own server and collector.
    korv::fillcombo(panel->nodename, [this](QStringList &l) {
        return listnodes(l, QStringLiteral(" "), QString(), mytcol(), mytserv());
    });
}

void Tactlog_f::buildcontent()
{
    // The window reads the log when asked to ("Get data"), not when it opens.
}

// An update runs the same query as the button. It therefore shows all raw lines again, and a
// filter has to be applied anew with Filter now.
void Tactlog_f::updatecontent()
{
    if (!busy())
        getdatabutClick();
}

korv::ActlogFilter Tactlog_f::filtervalues() const
{
    // When the message type is selected none of the branches below runs, and by keeps the default
    // of ActlogFilter. The four flags are filled in every time, though actlogkeeps reads them only
    // for Type.
    korv::ActlogFilter f;
    f.normal = msgnorm->isChecked();
    f.severe = msgsev->isChecked();
    f.error = msgerr->isChecked();
    f.warning = msgwarn->isChecked();
    if (sesselect->isChecked()) {
        f.by = korv::ActlogFilter::Session;
        f.value = edsesnum->text();
    } else if (procselect->isChecked()) {
        f.by = korv::ActlogFilter::Process;
        f.value = edprocnum->text();
    } else if (textselect->isChecked()) {
        f.by = korv::ActlogFilter::Text;
        f.value = edfreetext->text();
    }
    return f;
}

void Tactlog_f::getdatabutClick()
{
    if (busy())
        return;
    // The command is built before anything is cleared, so that an input error leaves the lines on
    // show and rawdata as they were.
    const korv::BuiltCommand b = panel->command();
    if (!b.error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), b.error);
        return;
    }
    korv::BuildScope scope(*this);
    fline = -1;
    lines->clear();
    rawdata.clear();
    plat::StringGrid reply;
    const korv::RequestResult r = mydocmd(u'C', b.command, {}, {}, {}, korv::Receiver::messagesof(reply));
    // The log shows what the server said, its "no match" message too: read before the build
    // takes the reply as data.
    if (r.rc == 0)
        for (int row = 0; row < r.count; ++row)
            rawdata.append(korv::actlogline(reply.cell(0, row), reply.cell(1, row)));
    scope.take(r);
    // New data is shown unfiltered, whatever the radio buttons say. After a request with a nonzero
    // return code rawdata is still empty, so the list is empty too and old lines can't pass for
    // the new answer.
    showlines(rawdata);
}

void Tactlog_f::showlines(const QStringList &shown)
{
    fline = -1;
    lines->clear();
    lines->appendlines(shown);
}

void Tactlog_f::msgselectClick()
{
    const bool bytype = msgselect->isChecked();
    for (QCheckBox *c : {msgnorm, msgsev, msgerr, msgwarn})
        c->setEnabled(bytype);
}

void Tactlog_f::filterbutClick()
{
    // Filters replace one another instead of adding up: after one on errors, a filter on session
    // 12 brings that session's lines of every type.
    showlines(korv::actlogfilter(rawdata, filtervalues()));
}

void Tactlog_f::copybut_nClick()
{
    const QList<int> rows = list_n->selectedrows();
    // Without a selection the clipboard keeps what it had.
    if (rows.isEmpty())
        return;
    QStringList out;
    for (int r : rows)
        out.append(lines->line(r));
    QGuiApplication::clipboard()->setText(out.join(u'\n'));
}

void Tactlog_f::findbutClick()
{
    const std::optional<QString> answer = plat::ui().inputQuery(
        QStringLiteral("Search for ?"), QStringLiteral("Search for ?"), QString(), false);
    // Cancel and an empty answer both leave findarg empty, which also makes Find next earlier do
    // nothing until a new text is given. The text is kept in capitals for findbackwards.
    findarg = answer.value_or(QString()).toUpper();
    if (findarg.isEmpty())
        return;
    // Forgetting the last hit makes this a fresh search, even when the same text is entered again.
    fline = -1;
    lines->setfound(-1);
    findnextbutClick();
}

void Tactlog_f::findnextbutClick()
{
    if (findarg.isEmpty() || lines->count() == 0)
        return;
    const int hit =
        korv::findbackwards([this](int r) { return lines->line(r); }, lines->count(), findarg, fline);
    // A miss leaves fline and the marked line as they are, so pressing the button again repeats
    // the search from the same hit.
    if (hit < 0) {
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("Not found"));
        return;
    }
    fline = hit;
    lines->setfound(hit);
    list_n->scrolltotop(korv::findscrollrow(hit, lines->count()));
}

void Tactlog_f::print()
{
    // Prints the lines on show, so after a filter only those it kept, and regardless of which rows
    // are selected.
    for (int r = 0; r < lines->count(); ++r) {
        printwrappedlines(0, pagewidthmm(), lines->line(r), u'N');
        newline(1);
    }
}
