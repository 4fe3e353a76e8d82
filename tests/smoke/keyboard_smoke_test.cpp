// What a user does with the keyboard and the mouse, over every registered window, each opened
// once as its class's smoke recipe opens it against the demo collector (one server), 1280 x 900:
//   - every list and grid whose click on a row changes what the window shows does the same when
//     the user moves its current item there with the Down key;
//   - every header-grid frame with a popup: after a left click on one row and a right click on
//     another, the entries act on the row right-clicked: the selected row is that one, the
//     window shows what a left click on it shows (but where a right click chooses nothing), and
//     an in-cell editor opened for it lies over
//     it with its text; the Up key then shows what a click on the row above shows;
//   - every header-grid frame whose popup has entries for several rows selects a range with a
//     shift-click and with ctrl-clicks of the mouse, and a right click inside keeps it for them.
//   Keys/Sweep.Window/<class>
// The windows a node summary opens for its node (its buttons, through the navigator's window
// factory, for a node that is not the first) show that node (Keys/Openers), and Escape on each
// resident window of the console leaves it in place, its on/off entry showing it again
// (Keys/Residents).
#include "tests/smoke/smokefixture.h"
#include "tests/support/residentconsole.h"

#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "shell/background.h"
#include "shell/gadgets.h"
#include "shell/mainform.h"
#include "shell/mainmenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>

using smoke::Smoke;

namespace {

bool incombo(const QWidget *w)
{
    for (const QObject *p = w; p; p = p->parent())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QMenu *>(p))
            return true;
    return false;
}

// The first column of view a click on a row may hit without pressing a button in it.
int clickcolumn(const QAbstractItemView *view)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *grid = qobject_cast<const korv::HeadgridView *>(view);
    const auto *frame = grid ? qobject_cast<const Theadgrid_f *>(grid->parentWidget()) : nullptr;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (table && table->isColumnHidden(c))
            continue;
        if (frame) {
            const int code = frame->model->columncode(c);
            if (code == korv::kCodeAction || code == korv::kCodeCheck || frame->sectionwidth(c) < 40)
                continue;
        }
        return c;
    }
    return -1;
}

void clickrow(QAbstractItemView *view, int row, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers mods = {})
{
    const QModelIndex at = view->model()->index(row, std::max(clickcolumn(view), 0));
    view->scrollTo(at);
    const QPoint pos = view->visualRect(at).center();
    QWidget *port = view->viewport();
    if (button != Qt::RightButton) {
        QTest::mouseClick(port, button, mods, pos);
        return;
    }
    // The right press asks for the popup as the desktop asks for it.
    QTest::mousePress(port, button, mods, pos);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, port->mapToGlobal(pos), mods);
    QApplication::sendEvent(port, &menu);
    QTest::mouseRelease(port, button, mods, pos);
}

// Counts the modal dialogs a click or key opens and closes them: such a list acts on a click (an
// in-cell editor, a question) rather than showing something.
class ModalWatch
{
public:
    ModalWatch()
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++opened;
                d->reject();
            }
        });
        m_poll.start();
    }
    int opened = 0;

private:
    QTimer m_poll;
};

// What the window shows outside view: the texts of its visible labels, fields and drop-downs,
// the first rows of its other lists, and which of its other widgets are visible.
QStringList shows(const QWidget *w, const QAbstractItemView *except)
{
    QStringList out;
    for (const QWidget *c : w->findChildren<QWidget *>()) {
        // A server console's message feed moves on with every fetch.
        if (!c->isVisible() || c == except || except->isAncestorOf(c) || incombo(c) ||
            c->inherits("korv::MsgLineView"))
            continue;
        const QString id = QLatin1String(c->metaObject()->className()) + u'/' + c->objectName() + u':';
        if (const auto *l = qobject_cast<const QLabel *>(c)) {
            out << id + l->text();
        } else if (const auto *e = qobject_cast<const QLineEdit *>(c)) {
            out << id + e->text();
        } else if (const auto *cb = qobject_cast<const QComboBox *>(c)) {
            out << id + cb->currentText();
        } else if (const auto *p = qobject_cast<const QPlainTextEdit *>(c)) {
            out << id + p->toPlainText().left(4000);
        } else if (const auto *t = qobject_cast<const QTextEdit *>(c)) {
            out << id + t->toPlainText().left(4000);
        } else if (const auto *v = qobject_cast<const QAbstractItemView *>(c);
                   v && v->model() && !qobject_cast<const QHeaderView *>(c)) {
            const QAbstractItemModel *m = v->model();
            out << id + QString::number(m->rowCount());
            for (int r = 0; r < std::min(m->rowCount(), 5); ++r)
                for (int col = 0; col < std::min(m->columnCount(), 8); ++col)
                    out << m->index(r, col).data().toString();
        } else {
            out << id;
        }
    }
    return out;
}

class KeysSweep : public Smoke
{
public:
    explicit KeysSweep(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        if (!m_cls.numbered && !m_cls.smoke.open)
            GTEST_SKIP() << "no recipe";
        m_w = openrecipe(m_cls);
        ASSERT_TRUE(m_w);
        if (m_cls.smoke.drive)
            m_cls.smoke.drive(m_w);
        m_w->resize(1280, 900);
        m_w->show();
        idle();
        QList<QPointer<QAbstractItemView>> views;
        for (QAbstractItemView *v : m_w->findChildren<QAbstractItemView *>())
            if (!qobject_cast<QHeaderView *>(v) && !incombo(v))
                views.append(v);
        for (const QPointer<QAbstractItemView> &v : views) {
            if (!m_w || !v || !v->isVisible() || !v->isEnabled() || !v->model() || clickcolumn(v) < 0)
                continue;
            SCOPED_TRACE(testing::Message() << "list " << v->objectName().toStdString() << " in "
                                            << v->parentWidget()->objectName().toStdString());
            Shown clicked;
            if (v->model()->rowCount() >= 2)
                clicked = keyboardmove(v);
            if (auto *frame = qobject_cast<Theadgrid_f *>(v->parentWidget()); frame && m_w && v)
                popuprows(frame, clicked);
        }
    }

private:
    void idle()
    {
        EXPECT_TRUE(testsupport::spinUntil([&] { return !m_w || !m_w->busy(); })) << "the window stays busy";
    }

    // What the window shows after a click on the first and on the second row of a list whose
    // click shows something; empty for other lists.
    struct Shown
    {
        QStringList first, second;
    };

    // A click on the second row against a Down key from the first.
    Shown keyboardmove(QAbstractItemView *v)
    {
        const QPointer<QAbstractItemView> view(v);
        const ModalWatch modal;
        QStringList seen[3]; // after clicks on rows 0, 1 and 0 again
        int clickedrow = -1;
        // The clicks find out what a click does; one that asks or tells something through a box
        // acts rather than shows.
        ::testing::TestPartResultArray told;
        {
            const ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &told);
            for (int i = 0; i < 3; ++i) {
                clickrow(v, i % 2);
                idle();
                if (!m_w || !view)
                    return {};
                seen[i] = shows(m_w, v);
                if (i == 1)
                    clickedrow = v->currentIndex().row();
            }
        }
        const QStringList &clicked = seen[1];
        if (clicked == seen[0] || seen[2] != seen[0] || modal.opened > 0 || told.size() > 0)
            return {};
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Down);
        idle();
        if (!m_w || !view)
            return {};
        EXPECT_EQ(v->currentIndex().row(), clickedrow);
        EXPECT_EQ(differences(clicked, v), "") << "the Down key does not show what a click shows";
        return {seen[0], clicked};
    }

    // Where what the window shows differs from want, for a failure message.
    std::string differences(const QStringList &want, const QAbstractItemView *v)
    {
        const QStringList now = shows(m_w, v);
        QStringList differ;
        for (qsizetype i = 0; i < std::max(now.size(), want.size()); ++i)
            if (now.value(i) != want.value(i))
                differ << want.value(i) + QStringLiteral(" -> ") + now.value(i);
        return differ.mid(0, 6).join(QStringLiteral(" | ")).toStdString();
    }

    // The popup a right click on row opens, closed again; nullptr for none.
    QMenu *popupat(Theadgrid_f *frame, int row)
    {
        clickrow(frame->localgrid, row, Qt::RightButton);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu)
            menu->close();
        return menu;
    }

    static QList<QAction *> severalrows(const QMenu *menu)
    {
        QList<QAction *> out;
        for (QAction *a : menu->findChildren<QAction *>())
            if (!a->isSeparator() && !a->text().isEmpty() && a->property(korv::kActionTag).toInt() > 0)
                out.append(a);
        return out;
    }

    // A right click on a profile row opens the menu without choosing that profile: the
    // associations and subscribers beneath, and what their entries act on, stay those of the
    // profile chosen with a left click, while the profile entries act on the row right-clicked.
    bool rightclickkeepschoice(const Theadgrid_f *frame) const
    {
        return m_cls.name == u"Tprofiles_f" && frame->objectName() == u"hgprof";
    }

    void popuprows(Theadgrid_f *frame, const Shown &clicked)
    {
        const QPointer<Theadgrid_f> hg(frame);
        if (frame->rowcount() < 2 || !popupat(frame, 0))
            return;
        // The row right-clicked after a left click on another.
        clickrow(frame->localgrid, 0);
        idle();
        if (!hg || !m_w)
            return;
        QMenu *menu = popupat(frame, 1);
        ASSERT_TRUE(menu);
        EXPECT_EQ(frame->sel1, 1) << "the entries act on another row than the one right-clicked";
        idle();
        if (!hg || !m_w)
            return;
        if (!clicked.second.isEmpty()) {
            if (!rightclickkeepschoice(frame)) {
                EXPECT_EQ(differences(clicked.second, frame->localgrid), "")
                    << "the window shows another row than the one right-clicked";
            }
            // The keys go on from the row right-clicked as from a row clicked.
            frame->localgrid->setFocus();
            QTest::keyClick(frame->localgrid, Qt::Key_Up);
            idle();
            if (!hg || !m_w)
                return;
            EXPECT_EQ(differences(clicked.first, frame->localgrid), "")
                << "after a right click the Up key does not show what a click shows";
            menu = popupat(frame, 1);
            ASSERT_TRUE(menu);
        }
        int col = -1;
        for (int c = 1; c < frame->columncount() && col < 0; ++c)
            if (frame->sectionwidth(c) > 0 && frame->cellat(c, 0) != frame->cellat(c, 1))
                col = c;
        if (col >= 0) {
            QString edited = QStringLiteral("(no editor)");
            QTimer::singleShot(0, [&] {
                if (auto *picker = qobject_cast<Toptions_ed_f *>(QApplication::activeModalWidget())) {
                    edited = picker->Memo->toPlainText();
                    picker->reject();
                }
            });
            frame->editcell(col, {});
            EXPECT_EQ(edited, frame->cellat(col, 1)) << "the in-cell editor opens over another row";
        }
        // Entries for several rows: a range by shift-click and by ctrl-clicks.
        if (frame->rowcount() < 3 || severalrows(menu).isEmpty())
            return;
        for (const bool ctrl : {false, true}) {
            SCOPED_TRACE(ctrl ? "ctrl-clicks" : "shift-click");
            clickrow(frame->localgrid, 0);
            idle();
            if (!hg || !m_w)
                return;
            if (ctrl)
                clickrow(frame->localgrid, 1, Qt::LeftButton, Qt::ControlModifier);
            clickrow(frame->localgrid, 2, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::ShiftModifier);
            idle();
            if (!hg || !m_w)
                return;
            EXPECT_EQ(std::pair(frame->sel1, frame->sel2), std::pair(0, 2)) << "no range of rows";
            QMenu *again = popupat(frame, 1);
            ASSERT_TRUE(again);
            EXPECT_EQ(std::pair(frame->sel1, frame->sel2), std::pair(0, 2))
                << "the right click lost the range";
        }
        clickrow(frame->localgrid, 0);
        idle();
    }

    korv::WindowClass m_cls;
    QPointer<Tjform> m_w;
};

void registerkeystests()
{
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("Keys/Sweep", ("Window/" + cls.name.toStdString()).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__, [cls]() -> Smoke * { return new KeysSweep(cls); });
}

const bool keysregistered = testsupport::addtestregistration(registerkeystests);

// --- the row an in-cell editor edits ------------------------------------------------------------

using PopupRow = Smoke;

// The first cells of select's rows on server, read past the window.
QStringList onserver(const QString &server, const QString &select)
{
    plat::StringGrid g;
    int rc = 0;
    testcmd(u'S', select, {}, {}, {}, server, korv::Receiver::of(g), 0, rc, nullptr, 0);
    QStringList out;
    for (int r = 0; rc == 0 && r < g.rowCount(); ++r)
        out << g.cell(0, r);
    return out;
}

TEST_F(PopupRow, AnInCellEditorFromThePopupEditsTheRowRightClicked)
{
    // The user right-clicks the row, chooses the entry, and edits what the editor shows: a name
    // gets "X" appended, a licence count is taken with Enter as it stands.
    const struct
    {
        int win;
        const char *row;   // column 0 (1 in a window of several servers) of the row right-clicked
        const char *entry; // the popup entry
        int col;           // the column it edits
        const char *suffix;
        const char *select; // what the server holds afterwards: the row's own value, edited
    } cases[] = {
        {97, "TDP for Oracle", "changereg", 2, "", "select oracle_lic from licenses"},
        {50, "Q_STATUS", "renamescript", 1, "X", "select name from script_names where name like 'Q_STATUS%'"},
        {29, "TAPEPOOL", "renstg", 1, "X",
         "select stgpool_name from stgpools where stgpool_name like 'TAPEPOOL%'"},
    };
    const QString server = QStringLiteral("PROD01");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.win);
        const korv::tformrow *row = korv::formrow(c.win);
        ASSERT_TRUE(row);
        QPointer<Tjform> w = openwindow(QLatin1String(row->cls), c.win, server, -1);
        ASSERT_TRUE(w);
        w->resize(1280, 900);
        w->show();
        Theadgrid_f *hg = w->findChild<Theadgrid_f *>(QStringLiteral("hg"));
        ASSERT_TRUE(hg);
        const int keycol = hg->myparent && hg->myparent->hgcrosscapable() ? 1 : 0;
        const int target = hg->locaterow(keycol, QLatin1String(c.row));
        ASSERT_GE(target, 0) << c.row << " is not listed";
        const QString value = hg->cellat(c.col, target);
        // A left click on another row, then the right click on the row and its entry.
        clickrow(hg->localgrid, target == 0 ? 1 : 0);
        clickrow(hg->localgrid, target, Qt::RightButton);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no popup";
        QAction *entry = menu->findChild<QAction *>(QLatin1String(c.entry));
        menu->close();
        ASSERT_TRUE(entry && entry->isEnabled());
        QString shown = QStringLiteral("(no editor)");
        QTimer::singleShot(0, [&] {
            if (auto *picker = qobject_cast<Toptions_ed_f *>(QApplication::activeModalWidget())) {
                shown = picker->Memo->toPlainText();
                picker->Memo->setPlainText(shown + QLatin1String(c.suffix));
                picker->okbut->click();
            }
        });
        entry->trigger();
        EXPECT_EQ(shown, value) << "the editor shows another row's value";
        EXPECT_TRUE(testsupport::spinUntil([&] { return !w->busy(); }));
        EXPECT_EQ(onserver(server, QLatin1String(c.select)), QStringList{value + QLatin1String(c.suffix)});
        w->close();
        flushdeletes();
    }
}

// --- windows opened for a node -------------------------------------------------------------------

using Openers = Smoke;

// Whether w offers node among others: an item of a drop-down or list, a cell of a grid.
bool offersnode(const Tjform *w, const QString &node)
{
    for (const QComboBox *cb : w->findChildren<QComboBox *>())
        if (cb->isVisibleTo(w) && cb->findText(node, Qt::MatchFixedString) >= 0)
            return true;
    for (const QListWidget *l : w->findChildren<QListWidget *>())
        if (l->isVisibleTo(w) && !l->findItems(node, Qt::MatchFixedString).isEmpty())
            return true;
    for (const Theadgrid_f *hg : w->findChildren<Theadgrid_f *>())
        if (hg->isVisibleTo(w))
            for (int c = 0; c < hg->columncount(); ++c)
                if (hg->locaterow(c, node) >= 0)
                    return true;
    return false;
}

// Whether w shows node as the one it is about: chosen in a drop-down or list, in a field, as the
// selected row of a grid, or in its caption.
bool showsnode(const Tjform *w, const QString &node)
{
    if (w->windowTitle().contains(node))
        return true;
    for (const QComboBox *cb : w->findChildren<QComboBox *>())
        if (cb->isVisibleTo(w) && cb->currentText().trimmed() == node)
            return true;
    for (const QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isVisibleTo(w) && e->text() == node)
            return true;
    for (const Theadgrid_f *hg : w->findChildren<Theadgrid_f *>())
        if (hg->isVisibleTo(w) && hg->rowcount() > 0)
            for (int c = 0; c < hg->columncount(); ++c)
                if (hg->cell(c) == node)
                    return true;
    for (const QListWidget *l : w->findChildren<QListWidget *>())
        if (l->isVisibleTo(w) && l->currentItem() && l->currentItem()->isSelected() &&
            l->currentItem()->text() == node)
            return true;
    return false;
}

TEST_F(Openers, EveryWindowANodeSummaryOpensShowsItsNode)
{
    // The summary of a node that is not the first of any list.
    const int slot = nav->startwindow(32, QStringLiteral("PROD01"), QString(), -1);
    ASSERT_GT(slot, 0);
    QPointer<Tjform> sum = nav->openwindows[size_t(slot)].window;
    ASSERT_TRUE(sum);
    auto *nodes = sum->findChild<QComboBox *>(QStringLiteral("nodecombo"));
    ASSERT_TRUE(nodes && nodes->count() > 4);
    const QString node = nodes->itemText(nodes->count() / 2).trimmed();
    sum->close();
    flushdeletes();
    const int again = nav->startwindow(32, QStringLiteral("PROD01"), node, -1);
    ASSERT_GT(again, 0);
    sum = nav->openwindows[size_t(again)].window;
    ASSERT_TRUE(sum && showsnode(sum, node)) << "the summary does not show " << node.toStdString();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !sum->busy(); }));
    int opened = 0;
    // Every button of the right-hand panel but those that act on the node in the summary itself.
    const QStringList own{QStringLiteral("updnodebut"), QStringLiteral("butexp1"),
                          QStringLiteral("savecombut"), QStringLiteral("fulleditbut")};
    for (QPushButton *b :
         sum->findChild<QWidget *>(QStringLiteral("Panel6"))->findChildren<QPushButton *>()) {
        if (own.contains(b->objectName()))
            continue;
        const QList<Tjform *> before = nav->openforms();
        b->click();
        for (Tjform *w : nav->openforms()) {
            if (before.contains(w))
                continue;
            ++opened;
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_TRUE(testsupport::spinUntil([&] { return !w->busy(); }));
            // A window that does not list the node (no replication for it) cannot show it.
            EXPECT_TRUE(showsnode(w, node) || !offersnode(w, node))
                << "window " << w->winnum() << " does not show " << node.toStdString();
            w->close();
        }
        flushdeletes();
    }
    EXPECT_GE(opened, 8) << "the summary's window buttons opened fewer windows";
}

// --- the resident windows ------------------------------------------------------------------------

// The console as main() starts it, with its resident windows shown.
using Residents = testsupport::ResidentConsole;

TEST_F(Residents, EscapeLeavesEachInPlaceAndItsOnOffEntryShowsItAgain)
{
    const struct
    {
        const char *entry;
        int tag;
        QPointer<QWidget> window;
    } cases[] = {
        {"Navigator on/off", korv::kMenuNavigator, navigator_f},
        {"Background on/off", korv::kMenuBackground, main->backgroundwindow},
        {"Gadgets on/off", korv::kMenuGadgets, main->gadgetwindow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(c.window) << "no such resident window";
        if (!c.window->isVisible())
            main->mainmenuClick(c.tag);
        ASSERT_TRUE(c.window->isVisible());
        // Escape on the window and on each control that takes the keyboard in it.
        QList<QWidget *> targets{c.window.data()};
        for (QWidget *child : c.window->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus && child->isVisible())
                targets.append(child);
        for (QWidget *t : targets) {
            if (!c.window)
                break;
            QTest::keyClick(t, Qt::Key_Escape);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(c.window) << "Escape closed it for the rest of the run";
        EXPECT_TRUE(c.window->isVisible()) << "Escape hid it";
        // Off and on again; and one closed with its close box comes back with one choice.
        main->mainmenuClick(c.tag);
        EXPECT_FALSE(c.window->isVisible());
        main->mainmenuClick(c.tag);
        EXPECT_TRUE(c.window->isVisible());
        if (!c.window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            c.window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(c.window);
            main->mainmenuClick(c.tag);
            EXPECT_TRUE(c.window->isVisible()) << "its entry did not show it again";
        }
    }
}

} // namespace
