/*
 * Lets the user tick servers of one collector and returns the choice as 31 flags, indexed by
 * server slot. Loaded turns the flags into grid rows, the select buttons change only the cells,
 * and Save turns the cells back into flags. rundrepservsel wraps this in a modal wait and copies
 * the flags to the caller only after a save.
 */
#include "shell/drepservsel.h"

#include "display/gridmodel.h"
#include "display/headgrid.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Tdrepservsel_f::Tdrepservsel_f(QWidget *owner, const std::array<bool, 31> &pflags, int col)
    : Tjtform(owner, false, 0)
    , flags(pflags)
    , m_col(col >= 0 ? col : currentcol)
{
    setObjectName(QStringLiteral("drepservsel_f"));
    setWindowTitle(QStringLiteral("Server selection"));
    capsave = windowTitle();
    setWindowFlag(Qt::Window);
    auto *lay = new QVBoxLayout(this);
    hg = new Theadgrid_f(this, this);
    hg->setObjectName(QStringLiteral("hg"));
    hg->setcolumns({{QString(), 25, true, korv::kCodeCheck},
                    {QStringLiteral("Server"), 120},
                    {QStringLiteral("Description"), 250}});
    lay->addWidget(hg, 1);
    auto *row = new QHBoxLayout;
    // Holds the addresses of the button members so that one loop can create them all. names below
    // must keep the same order.
    const std::pair<QPushButton **, const char *> buttons[] = {{&selallbut, "Select all"},
                                                               {&deselallbut, "Deselect all"},
                                                               {&savebut, "Save"},
                                                               {&cancelbut, "Cancel"}};
    const char *const names[] = {"selallbut", "deselallbut", "savebut", "cancelbut"};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        *buttons[i].first = new QPushButton(QLatin1String(buttons[i].second), this);
        (*buttons[i].first)->setObjectName(QLatin1String(names[i]));
        row->addWidget(*buttons[i].first);
    }
    lay->addLayout(row);
    connect(selallbut, &QPushButton::clicked, this, &Tdrepservsel_f::selallbutClick);
    connect(deselallbut, &QPushButton::clicked, this, &Tdrepservsel_f::deselallbutClick);
    connect(savebut, &QPushButton::clicked, this, &Tdrepservsel_f::savebutClick);
    connect(cancelbut, &QPushButton::clicked, this, &Tdrepservsel_f::cancelbutClick);
    Loaded();
}

void Tdrepservsel_f::Loaded()
{
    Tjtform::Loaded();
    hg->sortcol = 1;
    if (auto *bottom = hg->findChild<QWidget *>(QStringLiteral("bottompanel")))
        bottom->hide();
    plat::StringGrid &g = hg->buildgrid();
    g.setColCount(3);
    g.setRowCount(0);
    // Without a collector there are no servers to list.
    if (m_col < tservarr::firstRow || m_col > tservarr::lastRow) {
        hg->adjustgrid();
        return;
    }
    const tservrow &servers = servarr.row(m_col);
    int r = 0;
    // Every slot counts here, slot 30 included.
    for (int n = 0; n < tservrow::count; ++n) {
        if (!servers[n].inuse())
            continue;
        g.setRowCount(r + 1);
        g.setRowCells(r, {flags[size_t(n)] ? QStringLiteral("1") : QStringLiteral("0"),
                          servers[n].con(tservrec::conName).toUpper(), servers[n].desc()});
        // Rows and slots differ once a slot is free: with slots 0 and 4 in use, row 1 is slot 4.
        // The slot number is kept with the row so that Save can find its flag.
        g.setObject(0, r, n);
        ++r;
    }
    hg->adjustgrid();
}

// Touches the cells only; flags stays as it came in until Save.
void Tdrepservsel_f::setall(bool on)
{
    for (int r = 0; r < hg->rowcount(); ++r)
        hg->setcellat(0, r, on ? QStringLiteral("1") : QStringLiteral("0"));
    hg->adjustgrid();
}

void Tdrepservsel_f::selallbutClick()
{
    setall(true);
}

void Tdrepservsel_f::deselallbutClick()
{
    setall(false);
}

void Tdrepservsel_f::savebutClick()
{
    for (int r = 0; r < hg->rowcount(); ++r) {
        // The slot comes from the row's object, not from its position. Slots without a row keep
        // the flag they came in with.
        const int n = hg->objectat(0, r);
        if (n >= 0 && n < tservrow::count)
            flags[size_t(n)] = hg->cellat(0, r) == QLatin1String("1");
    }
    saved = true;
    close();
}

void Tdrepservsel_f::cancelbutClick()
{
    saved = false;
    close();
}

namespace korv {

bool rundrepservsel(QWidget *owner, std::array<bool, 31> &flags, int col)
{
    // The window may be destroyed while the loop runs; the QPointer then turns null, which the
    // tests below take as a cancel.
    QPointer<Tdrepservsel_f> w = new Tdrepservsel_f(owner, flags, col);
    w->setWindowModality(Qt::ApplicationModal);
    bool saved = false;
    plat::ui().modalDialog(w->windowTitle(), QString(), [&] {
        QEventLoop loop;
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        // Slots run in the order they were connected, so savebutClick, connected in the
        // constructor, has set saved before this one ends the loop.
        QObject::connect(w->savebut, &QPushButton::clicked, &loop, &QEventLoop::quit);
        QObject::connect(w->cancelbut, &QPushButton::clicked, &loop, &QEventLoop::quit);
        w->show();
        loop.exec();
        return w && w->saved ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (w && w->saved) {
        flags = w->flags;
        saved = true;
    }
    // Deleting a null pointer does nothing, so this also holds when the window is already gone.
    delete w.data();
    return saved;
}

} // namespace korv
