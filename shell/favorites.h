#pragma once
// Favorites: main-menu items copied into the main window's "Favorites" menu, chosen in the
// window "Add / Remove favorites" and kept as captions in "favoritelist.txt". A caption means
// the first item of the main menu with that caption (ignoring case, depth-first in menu
// order); a caption that names no item stays in the list but adds nothing to the menu.
//
// Also the about box with the viewer's and the collector's versions.

#include "core/jform.h"

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class Tmainform_f;

namespace korv {

// The menu tag (window number or main-window action) of the first main-menu item with
// caption, ignoring case; 0 when none has it.
int favoritetag(const QString &caption);
// The item's own caption for a favorite's caption; empty when none has it.
QString favoritecaption(const QString &caption);

// Rebuilds the "Favorites" menu of main from the favorites list: its first two entries stay,
// then one item per favorite that names a menu item.
void buildfavorites(Tmainform_f &main);

// The viewer line and the collector line of the about box.
QString aboutviewerline(const QString &shortvers, const QString &fullvers);
QString aboutcollectorline(const QString &colversion);

// Registers the favorites window and the about box with the window factory.
void registerfavoritewindows();

} // namespace korv

class Tfavorite_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tfavorite_f(QWidget *owner = nullptr, int winnum = 182);

    void buildcontent() override;
    void addbutClick();
    void removebutClick();
    // Saves the list to "favoritelist.txt" and rebuilds the menu.
    void savefavorites();

    QTreeWidget *menutree = nullptr;
    QListWidget *favlist = nullptr;
    QPushButton *addbut = nullptr;
    QPushButton *removebut = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

class Tabout_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tabout_f(QWidget *owner = nullptr, int winnum = 83);
    void buildcontent() override;

    QLabel *productlabel = nullptr;
    QLabel *viewerlabel = nullptr;
    QLabel *collectorlabel = nullptr;
};
