/*
 * Keeps a list of main menu captions as the user's favorites, shows them in the Favorites menu and
 * provides the window that edits them; the about box is here too. Favorites are stored as captions
 * and looked up in the main menu whenever their menu is built. The window works on its own copy in
 * favlist, and closing it puts that copy into the shared list, writes the file and has
 * buildfavorites renew the menu. The about box shows version lines only.
 */
#include "shell/favorites.h"

#include "core/registry.h"
#include "core/startup.h"
#include "platform/uiport.h"
#include "shell/mainform.h"
#include "shell/mainmenu.h"
#include "wire/globmod.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace korv {

namespace {

// The main menu's items that do something, depth-first in menu order.
const tmainmenuitem *findfavorite(const QString &caption)
{
    for (const tmainmenuitem &item : mainmenuitems()) {
        // Headings and submenu marks are passed over before the texts are compared, so a favorite
        // with the caption of a submenu is not found.
        if (item.tag == kMenuGroup || item.tag == kMenuBar || item.tag == kMenuSub || item.tag == kMenuSubEnd)
            continue;
        const QString text = QString::fromUtf16(item.text);
        // Captions of one character or none never match. Case is ignored and the first hit wins,
        // so of two items with the same caption only the earlier one can be a favorite.
        if (text.size() > 1 && text.compare(caption, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

// Returns a reference because savefavorites assigns through it. Without an application context a
// list private to this function takes over, so the window also works then.
QStringList &favoritelist()
{
    if (AppContext *ctx = AppContext::current())
        return ctx->favorites;
    static QStringList own;
    return own;
}

// The file name is appended as it is, so the folder has to end with a separator.
QString favoritefile()
{
    const AppContext *ctx = AppContext::current();
    return (ctx ? ctx->datafolder : datafolder()) + QStringLiteral("favoritelist.txt");
}

} // namespace

// 0 stands for "not found", and buildfavorites leaves such a caption out. A menu item must
// therefore not have 0 as its tag if it is to be a favorite.
int favoritetag(const QString &caption)
{
    const tmainmenuitem *item = findfavorite(caption);
    return item ? item->tag : 0;
}

// Gives the menu's own spelling, so a favorite stored in another case is still shown as the main
// menu writes it.
QString favoritecaption(const QString &caption)
{
    const tmainmenuitem *item = findfavorite(caption);
    return item ? QString::fromUtf16(item->text) : QString();
}

void buildfavorites(Tmainform_f &main)
{
    QMenu *favorites = nullptr;
    for (QAction *a : main.menuBar()->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("Favorites"))
            favorites = a->menu();
    if (!favorites)
        return;
    const QList<QAction *> actions = favorites->actions();
    // The first two entries of the menu are fixed and stay; with five entries, 2, 3 and 4 go.
    // actions is a copy of the list, so removing an entry does not shift the indexes of this loop.
    for (qsizetype i = 2; i < actions.size(); ++i) {
        favorites->removeAction(actions[i]);
        // Taken out of the menu at once but deleted later from the event loop, so an action whose
        // click is still being handled is not destroyed under it.
        actions[i]->deleteLater();
    }
    for (const QString &fav : favoritelist()) {
        // A caption that the main menu does not have gets no entry here but stays in the list.
        const int tag = favoritetag(fav);
        if (tag == 0)
            continue;
        // tag is captured by value because it ends with this pass of the loop. Naming main as the
        // context ends the connection together with the main form.
        QAction *a = favorites->addAction(favoritecaption(fav), &main, [&main, tag] { main.mainmenuClick(tag); });
        a->setProperty("Tag", tag);
    }
}

QString aboutviewerline(const QString &shortvers, const QString &fullvers)
{
    return QStringLiteral("Viewer version : ") + shortvers + QStringLiteral("  (Build : ") + fullvers +
           QLatin1Char(')');
}

// The first three characters serve as the short version: "4.1.7" gives "4.1  (Build : 4.1.7)". An
// empty version leaves both places blank.
QString aboutcollectorline(const QString &colversion)
{
    return QStringLiteral("Collector version : ") + colversion.left(3) + QStringLiteral("  (Build : ") + colversion +
           QLatin1Char(')');
}

void registerfavoritewindows()
{
    SmokeRecipe favorites;
    favorites.win = 182;
    registerwindow({QStringLiteral("Tfavorite_f"),
                    [](QWidget *owner, bool, int win) -> Tjform * { return new Tfavorite_f(owner, win); }, true,
                    favorites});
    SmokeRecipe about;
    about.win = 83;
    registerwindow({QStringLiteral("Tabout_f"),
                    [](QWidget *owner, bool, int win) -> Tjform * { return new Tabout_f(owner, win); }, true,
                    about});
}

} // namespace korv

// --- favorites window ------------------------------------------------------------------------

Tfavorite_f::Tfavorite_f(QWidget *owner, int winnum)
    : Tjform(owner, false, winnum)
{
    setObjectName(QStringLiteral("favorite_f"));
    capsave = QStringLiteral("Add / Remove favorites");
    setWindowTitle(capsave);
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available menu choices"), this));
    menutree = new QTreeWidget(this);
    menutree->setObjectName(QStringLiteral("menutree"));
    menutree->setHeaderHidden(true);
    left->addWidget(menutree, 1);
    outer->addLayout(left, 1);
    auto *mid = new QVBoxLayout;
    mid->addStretch(1);
    addbut = new QPushButton(QStringLiteral(">"), this);
    addbut->setObjectName(QStringLiteral("addbut"));
    addbut->setToolTip(QStringLiteral("Add"));
    removebut = new QPushButton(QStringLiteral("<"), this);
    removebut->setObjectName(QStringLiteral("removebut"));
    removebut->setToolTip(QStringLiteral("Remove"));
    // Each arrow is named by a label above it.
    for (const auto &[button, caption, name] :
         {std::tuple{addbut, "Add", "addlabel"}, std::tuple{removebut, "Remove", "removelabel"}}) {
        auto *label = new QLabel(QLatin1String(caption), this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignHCenter);
        mid->addWidget(label);
        mid->addWidget(button);
    }
    mid->addStretch(1);
    outer->addLayout(mid);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selected menu choices"), this));
    favlist = new QListWidget(this);
    favlist->setObjectName(QStringLiteral("favlist"));
    right->addWidget(favlist, 1);
    outer->addLayout(right, 1);
    connect(addbut, &QPushButton::clicked, this, &Tfavorite_f::addbutClick);
    connect(removebut, &QPushButton::clicked, this, &Tfavorite_f::removebutClick);
    resize(600, 450);
}

// Turns the flat menu table into a tree. group and sub remember where the next item belongs, and
// the marks in the table move them, so the result depends on the order of the entries.
void Tfavorite_f::buildcontent()
{
    korv::BuildScope scope(*this);
    favlist->clear();
    favlist->addItems(korv::favoritelist());
    menutree->clear();
    QTreeWidgetItem *group = nullptr;
    QTreeWidgetItem *sub = nullptr;
    // A caption with "(" is left out, and with it the items of its submenu.
    bool skipsub = false;
    for (const tmainmenuitem &item : korv::mainmenuitems()) {
        const QString text = QString::fromUtf16(item.text);
        switch (item.tag) {
        case korv::kMenuGroup:
            group = new QTreeWidgetItem(menutree, {text});
            sub = nullptr;
            skipsub = false;
            break;
        case korv::kMenuBar:
            break;
        case korv::kMenuSub:
            // The flag is needed besides the null sub: without it, the items of a submenu that is
            // left out would be hung directly under the group by the default case.
            skipsub = text.contains(u'(');
            sub = skipsub || !group ? nullptr : new QTreeWidgetItem(group, {text});
            break;
        case korv::kMenuSubEnd:
            sub = nullptr;
            skipsub = false;
            break;
        default:
            if (skipsub || text.size() <= 1 || text.contains(u'('))
                break;
            // An item goes under the open submenu, else under the group. One that comes before the
            // first group has no parent and is left out.
            if (QTreeWidgetItem *parent = sub ? sub : group)
                new QTreeWidgetItem(parent, {text});
            break;
        }
    }
}

// Entries with children are headings and cannot be added, nor can a text that is already in the
// list. Only favlist changes here; the shared list waits for the close.
void Tfavorite_f::addbutClick()
{
    QTreeWidgetItem *node = menutree->currentItem();
    if (!node || node->childCount() > 0)
        return;
    const QString text = node->text(0);
    for (int i = 0; i < favlist->count(); ++i)
        if (favlist->item(i)->text() == text)
            return;
    favlist->addItem(text);
}

void Tfavorite_f::removebutClick()
{
    // currentRow is -1 when nothing is chosen. takeItem only detaches the item and leaves it to
    // the caller, hence the delete.
    const int row = favlist->currentRow();
    if (row >= 0)
        delete favlist->takeItem(row);
}

void Tfavorite_f::savefavorites()
{
    const korv::AppContext *ctx = korv::AppContext::current();
    // When the context does not allow storing, the list, the file and the menu all stay as they
    // were, and the edits of this window are dropped.
    if (ctx && !ctx->favoritesread.maystore())
        return;
    QStringList lines;
    for (int i = 0; i < favlist->count(); ++i)
        lines.append(favlist->item(i)->text());
    // Replaced before the file is written. If writing fails the user is told, but the new
    // favorites still hold for this session and the menu below is built from them.
    korv::favoritelist() = lines;
    QString error;
    const QString file = korv::favoritefile();
    // The folder may not exist yet on a first save; mkpath accepts one that is already there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!korv::savetextlist(file, lines, &error))
        plat::showMessage(QStringLiteral("Error"), error);
    if (mainform_f)
        korv::buildfavorites(*mainform_f);
}

// There is no separate save or cancel button, so closing the window is what stores the favorites.
// It happens before the base class handles the close.
void Tfavorite_f::closeEvent(QCloseEvent *event)
{
    savefavorites();
    Tjform::closeEvent(event);
}

// --- about box -------------------------------------------------------------------------------

Tabout_f::Tabout_f(QWidget *owner, int winnum)
    : Tjform(owner, false, winnum)
{
    setObjectName(QStringLiteral("about_f"));
    capsave = QStringLiteral("Korvane");
    setWindowTitle(capsave);
    auto *outer = new QVBoxLayout(this);
    productlabel = new QLabel(QStringLiteral("Korvane"), this);
    productlabel->setObjectName(QStringLiteral("productlabel"));
    // Starts from the label's own font, so only size and weight differ from the rest of the
    // window.
    QFont big = productlabel->font();
    big.setPointSize(20);
    big.setBold(true);
    productlabel->setFont(big);
    viewerlabel = new QLabel(this);
    viewerlabel->setObjectName(QStringLiteral("viewerlabel"));
    collectorlabel = new QLabel(this);
    collectorlabel->setObjectName(QStringLiteral("collectorlabel"));
    outer->addWidget(productlabel);
    outer->addWidget(viewerlabel);
    outer->addWidget(collectorlabel);
    outer->addStretch(1);
}

// The lines are filled here and not in the constructor, so a rebuild shows the collector version
// the main form holds at that moment. Without a main form the version is empty.
void Tabout_f::buildcontent()
{
    korv::BuildScope scope(*this);
    viewerlabel->setText(korv::aboutviewerline(shortversion(), getclientversion()));
    collectorlabel->setText(korv::aboutcollectorline(mainform_f ? mainform_f->colversion : QString()));
}
