// The probe: opens windows or a dialog against the demo collector on a 1280 x 1000 screen and
// writes, for each, a picture and a text listing of what it shows (caption, place, every visible
// control with its text, list columns and first rows, popup entries), the boxes it raised and the
// requests the collector received. A developer's tool for comparing a window with its
// description; it is not one of the suite's tests.
//
//   KORV_PROBE_WIN=6,35          window numbers to open
//   KORV_PROBE_SERVER=PROD01     the server ("*" for all servers)
//   KORV_PROBE_DIALOG=Tname_f    a dialog class, opened as its smoke recipe opens it
//   KORV_PROBE_OK=1              the dialog ends with OK (else Cancel)
//   KORV_PROBE_FAIL=E=9999,O=12  requests with these keys are answered with these codes
//   KORV_PROBE_CLICK=gobut       buttons pressed (by object name) before a window is listed
//   KORV_PROBE_NAV=1             also list the navigator (navigator.txt / .png)
//   KORV_PROBE_CLASS=Tname_f,... unnumbered window classes, opened as their smoke recipes open them
//   KORV_PROBE_OUT=/tmp/probe    where the files go
#include "tests/smoke/smokefixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTextStream>
#include <QTreeView>

using smoke::Smoke;

namespace {

// Runs during static initialisation, before any test body. Its result is kept so that Run can
// assert it before it opens a window.
const bool kScreen = testsupport::usescreen(1280, 1000);

// Position first, then size: a rectangle at 10,20 that is 300 wide and 40 high becomes "10,20
// 300x40".
QString rect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The text a control shows and whether it is cut at its width.
QString shows(QWidget *w, bool *cut)
{
    // Branches that only set the text fall through to the common width test at the end, where
    // empty text and text with a line break are never marked as cut. Multi-line editors return
    // their first 300 characters and leave the caller's flag as it was.
    QString text;
    int room = w->width();
    if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        text = b->text();
        // The indicator of a check box or radio button takes more room than the margins of other
        // buttons. At a width of 100 the former keeps 80 pixels for its text and the latter 92, so
        // a text of 85 pixels is marked only on the former.
        room -= qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) ? 20 : 8;
    } else if (auto *g = qobject_cast<QGroupBox *>(w))
        text = g->title();
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        text = e->text();
    else if (auto *c = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        // The listing gets the current text followed by every item, as in "A  [A|B]". Only the
        // current text is measured, so this branch returns before the common test, which would
        // measure the bracketed items too.
        text = c->currentText() + QStringLiteral("  [") + items.join(u'|') + u']';
        room -= 20;
        *cut = c->fontMetrics().horizontalAdvance(c->currentText()) > room;
        return text;
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText().left(300);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText().left(300);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        text = s->text();
    else if (auto *tb = qobject_cast<QTabBar *>(w)) {
        QStringList tabs;
        for (int i = 0; i < tb->count(); ++i) {
            tabs << tb->tabText(i);
            // Each tab is measured against its own rectangle, not the width of the bar. One tab
            // that is too narrow marks the whole bar.
            if (tb->fontMetrics().horizontalAdvance(tb->tabText(i)) > tb->tabRect(i).width() - 4)
                *cut = true;
        }
        return tabs.join(u'|');
    }
    *cut = !text.isEmpty() && !text.contains(u'\n') && w->fontMetrics().horizontalAdvance(text) > room;
    return text;
}

void listview(QTextStream &out, QAbstractItemView *v, const QString &indent)
{
    QAbstractItemModel *m = v->model();
    if (!m)
        return;
    // Tables and trees reach their header through different accessors. Any other view has none
    // here, so all its columns are listed, with width 0.
    auto *tv = qobject_cast<QTableView *>(v);
    auto *tr = qobject_cast<QTreeView *>(v);
    QHeaderView *h = tv ? tv->horizontalHeader() : tr ? tr->header() : nullptr;
    QStringList cols;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (h && h->isSectionHidden(c))
            continue;
        cols << QStringLiteral("%1(%2)").arg(m->headerData(c, Qt::Horizontal).toString()).arg(h ? h->sectionSize(c) : 0);
    }
    out << indent << "  columns: " << cols.join(QStringLiteral(" | ")) << "\n";
    out << indent << "  rows: " << m->rowCount() << "\n";
    // The line above gives the full top-level row count, while at most six rows are written: a
    // list of 9 says "rows: 9" and shows 6. Hidden columns are skipped as in the column line, so
    // cells and captions stay aligned.
    for (int r = 0; r < std::min(m->rowCount(), 6); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!h || !h->isSectionHidden(c))
                cells << m->index(r, c).data().toString();
        out << indent << "  | " << cells.join(QStringLiteral(" | ")) << "\n";
    }
}

// Recurses through direct children, two spaces of indent per level. Visibility depends on the
// ancestors, so the window must be shown before this is called, or nothing is listed. Children
// that are windows of their own are left out.
void walk(QTextStream &out, QWidget *w, int depth)
{
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow() || !c->isVisible())
            continue;
        bool cut = false;
        const QString text = shows(c, &cut);
        const QString indent(depth * 2, u' ');
        // Names starting with "qt_" are those Qt gives its internal widgets. A widget without a
        // name of its own or any text gets no line, but its children are still visited one level
        // deeper, so the indent can jump by more than one step.
        const bool named = !c->objectName().isEmpty() && !c->objectName().startsWith(u"qt_");
        if (named || !text.isEmpty()) {
            out << indent << c->metaObject()->className() << ' ' << c->objectName() << " @" << rect(c->geometry());
            if (!c->isEnabled())
                out << " disabled";
            if (cut)
                out << " CUT";
            if (!text.isEmpty())
                out << "  \"" << text << '"';
            if (!c->toolTip().isEmpty())
                out << "  tip=\"" << c->toolTip().left(60).replace(u'\n', u' ') << '"';
            out << "\n";
        }
        if (auto *v = qobject_cast<QAbstractItemView *>(c)) {
            // An item view is described from its model. The walk stops here because its child
            // widgets are the viewport, headers and scroll bars.
            listview(out, v, indent);
            continue;
        }
        walk(out, c, depth + 1);
    }
}

// Disabled and hidden entries are kept and marked rather than dropped. A submenu follows its
// entry, indented two spaces more.
void menu(QTextStream &out, QMenu *m, const QString &indent)
{
    for (QAction *a : m->actions()) {
        if (a->isSeparator()) {
            out << indent << "----\n";
            continue;
        }
        out << indent << a->text() << (a->isEnabled() ? "" : " (disabled)") << (a->isVisible() ? "" : " (hidden)") << "\n";
        if (a->menu())
            menu(out, a->menu(), indent + QStringLiteral("  "));
    }
}

class Probe : public Smoke
{
protected:
    QString dir = qEnvironmentVariable("KORV_PROBE_OUT", QStringLiteral("/tmp/probe"));

    void failures()
    {
        // "E=9999,O=12" makes requests with key E answer 9999 and those with key O answer 12, both
        // without data. A pair with no number after the equals sign gives code 0.
        for (const QString &pair : qEnvironmentVariable("KORV_PROBE_FAIL").split(u',', Qt::SkipEmptyParts)) {
            const QString key = pair.section(u'=', 0, 0);
            const int rc = pair.section(u'=', 1).toInt();
            // The code is captured by value because the handler is called after this loop has
            // ended.
            demo.rec->answer(key, [rc](const sim::RecordedRequest &) { return sim::LocalReply{rc, {}}; });
        }
    }

    // The two counts are taken by the caller before it opens the window. Only requests and boxes
    // from those positions onwards are listed, so earlier windows do not show up in this one's
    // file.
    void write(QWidget *w, const QString &name, qsizetype sentbefore, int shownbefore)
    {
        // Saving a picture or opening a file does not create missing directories, so this comes
        // first.
        QDir().mkpath(dir);
        w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
        QFile f(dir + u'/' + name + QStringLiteral(".txt"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QTextStream out(&f);
        out << "caption: " << w->windowTitle() << "\n";
        out << "frame: " << rect(w->frameGeometry()) << " client: " << rect(w->geometry()) << " screen: "
            << rect(QGuiApplication::primaryScreen()->availableGeometry()) << "\n";
        walk(out, w, 0);
        // The search covers all descendants, so a submenu owned by a listed menu appears twice:
        // nested under its entry and as a popup of its own.
        for (QMenu *m : w->findChildren<QMenu *>()) {
            out << "popup " << m->objectName() << ":\n";
            menu(out, m, QStringLiteral("  "));
        }
        out << "boxes:\n";
        const auto all = ui.shown();
        for (size_t i = size_t(shownbefore); i < all.size(); ++i)
            out << "  [" << all[i].caption << "] " << all[i].text << "\n";
        out << "requests:\n";
        const auto reqs = demo.rec->requests().mid(sentbefore);
        for (const sim::RecordedRequest &r : reqs)
            out << "  " << r.key << " srv=" << r.server << " rc=" << r.rc << " p1=" << r.p1.left(400) << " p2="
                << r.p2.left(200) << " p3=" << r.p3.left(100) << " p4=" << r.p4.left(100) << "\n";
    }
};

TEST_F(Probe, Run)
{
    ASSERT_TRUE(kScreen);
    // The forced answers must be in place before the first window opens, since opening already
    // sends requests.
    failures();
    const QString server = qEnvironmentVariable("KORV_PROBE_SERVER", QStringLiteral("PROD01"));
    const bool all = server == u"*";
    for (const QString &n : qEnvironmentVariable("KORV_PROBE_WIN").split(u',', Qt::SkipEmptyParts)) {
        const int win = n.toInt();
        const korv::tformrow *row = korv::formrow(win);
        if (!row) {
            ADD_FAILURE() << "no window " << win;
            continue;
        }
        // Counted before the window is opened, so that what opening it sends and raises is part of
        // its listing.
        const qsizetype sent = demo.rec->requests().size();
        const int shown = ui.count();
        Tjform *w = openwindow(QLatin1String(row->cls), win, all ? QString::fromUtf16(kAllServers) : server,
                               all ? -2 : -1);
        if (!w)
            continue;
        w->show();
        // Lets pending layout and paint events run, so that sizes and visibility are settled
        // before buttons are pressed or the window is listed.
        QCoreApplication::processEvents();
        // KORV_PROBE_CLICK=gobut: the buttons of these names are pressed before the listing.
        for (const QString &name : qEnvironmentVariable("KORV_PROBE_CLICK").split(u',', Qt::SkipEmptyParts))
            if (auto *b = w->findChild<QAbstractButton *>(name)) {
                b->click();
                QCoreApplication::processEvents();
            }
        write(w, QStringLiteral("win%1%2").arg(win).arg(all ? QStringLiteral("-all") : QString()), sent, shown);
        if (auto *t = qobject_cast<Tjtform *>(w); t && t->pop1) {
            QFile f(dir + QStringLiteral("/win%1%2.txt").arg(win).arg(all ? QStringLiteral("-all") : QString()));
            if (f.open(QIODevice::Append)) {
                QTextStream out(&f);
                out << "pop1 as shown:\n";
                // The listing above took the menu as it stood. Here it is adjusted first and then
                // appended to the same file, which write has already closed.
                w->adjustpopup(t->pop1);
                menu(out, t->pop1, QStringLiteral("  "));
            }
        }
    }
    for (const QString &name : qEnvironmentVariable("KORV_PROBE_CLASS").split(u',', Qt::SkipEmptyParts))
        for (const korv::WindowClass &cls : korv::windowclasses())
            if (cls.name == name) {
                const qsizetype sent = demo.rec->requests().size();
                const int shown = ui.count();
                const QPointer<Tjform> w = openrecipe(cls);
                if (!w)
                    break;
                QCoreApplication::processEvents();
                write(w, name, sent, shown);
                delete w.data();
            }
    if (qEnvironmentVariable("KORV_PROBE_NAV") == u"1") {
        const qsizetype sent = demo.rec->requests().size();
        const int shown = ui.count();
        nav->resize(220, 900);
        nav->statusupd();
        nav->show();
        QCoreApplication::processEvents();
        write(nav.get(), QStringLiteral("navigator"), sent, shown);
    }
    const QString dialog = qEnvironmentVariable("KORV_PROBE_DIALOG");
    if (dialog.isEmpty())
        return;
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        if (cls.name != dialog)
            continue;
        const korv::SmokeRecipe &recipe = cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));
        // Counted after the owner window is open, so the owner's own requests stay out of the
        // dialog's listing.
        const qsizetype sent = demo.rec->requests().size();
        const int shown = ui.count();
        Teditform *dlg = cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        const bool ok = qEnvironmentVariable("KORV_PROBE_OK") == u"1";
        bool done = false;
        // The handler runs inside rundialog below and captures locals by reference, so they have
        // to outlive that call. It returns false until the dialog under test reports that it is
        // shown.
        driving.drive(QString(), [&](QDialog *d) {
            if (done)
                return true;
            if (d != dlg || !dlg->formshown())
                return false;
            // Set before listing and closing, so a further call of the handler returns at once
            // instead of writing the file again.
            done = true;
            write(d, dialog, sent, shown);
            if (ok) {
                // The values go in after the listing is written, so the file shows the dialog as
                // it opened, not as filled in.
                fillvalues(d, recipe);
                if (auto *b = d->findChild<QAbstractButton *>(QStringLiteral("okbut")))
                    b->click();
            } else
                d->reject();
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        // What OK sent, after the listing of what the dialog showed.
        QFile f(dir + u'/' + dialog + QStringLiteral(".txt"));
        // Appends to the file written from the handler. Both lists start from the same counts as
        // before, so entries already listed come again, followed by what closing added.
        if (f.open(QIODevice::Append)) {
            QTextStream out(&f);
            out << "after close:\n";
            const auto all = ui.shown();
            for (size_t i = size_t(shown); i < all.size(); ++i)
                out << "  [" << all[i].caption << "] " << all[i].text << "\n";
            for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent))
                out << "  " << r.key << " srv=" << r.server << " rc=" << r.rc << " p1=" << r.p1.left(400) << "\n";
        }
        return;
    }
    // Reached only when no registered class has the requested name, as a match returns from inside
    // the loop.
    ADD_FAILURE() << "no dialog class " << dialog.toStdString();
}

} // namespace
