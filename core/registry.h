#pragma once
// The one registry of the console's window and dialog classes: class name to creator, with the
// smoke recipe that lets the smoke tests open every registered class.
//
// Registration is explicit: each library has one function that registers its classes
// (registercore here, korv::registerdisplay, registershell, registeroperations,
// registerstorage, registerclients, registerreports), and the program and the test programs
// call them at start. Nothing registers itself from a static initialiser: a static library
// drops an object file that nothing references, and its classes with it.
//
// Numbered windows register under the class name the window list gives them; their numbers
// then open them through the factory. Windows without a number (shared detail windows, the
// generic grid, pickers) and the define, update and action dialogs register under their own
// class name.

#include "core/cmdbuild.h"
#include "platform/uiport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <utility>

class QWidget;
class Teditform;
class Tjform;

namespace korv {

// Creates a window of the class: owner, cross capability (the descriptor's), window number
// (0 for a window without a number).
using FormCreator = std::function<Tjform *(QWidget *owner, bool crosscap, int win)>;
using DialogCreator = std::function<Teditform *(QWidget *owner)>;

// A dialog the smoke test expects while it drives a window or dialog, and the answer it gives.
struct ExpectedDialog
{
    QString caption;
    plat::Answer answer = plat::Answer::Ok;
};

// How the smoke test opens a registered class against the simulated collector with demo data.
// Only the fields of the class's kind are read:
//  - numbered window: win (a number of the class; 0: its first number) and server, a demo
//    server that passes the number's gates and redirections (empty: the current server);
//    ownerwin, the window a user opens first to prepare what it shows (0: none);
//  - window without a number: open, which creates it and gives it its target;
//  - dialog: ownerwin, the number of the window that owns it (0: none, the dialog then works
//    on the current server), select, the owner's row to select first (its column 0 text, empty
//    none), the texts t1..t3 of rundialog, values, control objectName and the text to type,
//    and OK is pressed. The text is typed into a line edit, memo or editable drop-down; picks
//    the item of a drop-down list that equals it or starts with it; checks a check box or
//    radio button for "1" and clears it for "0"; is a number for a spin box, and yyyy-mm-dd or
//    hh:mm:ss for a date or a time; checks the item of a list of check boxes that equals it.
//    OK must send an ISP command that the server accepts, unless
//    savesonly: the dialog saves local or collector data instead, or only shows a text, and
//    passes when it accepts.
// For all: dialogs, the dialogs expected in that order with their scripted answers. A class
// whose recipe is empty (no number, no opener, not a dialog) is listed and skipped.
struct SmokeRecipe
{
    int win = 0;
    QString server;
    std::function<Tjform *(QWidget *owner)> open;
    int ownerwin = 0;
    QString select;
    QString t1, t2, t3;
    QList<std::pair<QString, QString>> values;
    bool savesonly = false;
    // OK does its work and leaves the dialog open to show the outcome; the test closes it.
    bool staysopen = false;
    QList<ExpectedDialog> dialogs;
    // A window whose grid fills on demand: what the user does once it opened, before its rows
    // are checked.
    std::function<void(Tjform *)> drive;
    // Numbered window: the level (V*100+R*10+M) the console's record of server shows for the
    // test (0: the demo's), for a window of a level older than every demo server runs.
    int level = 0;
};

struct WindowClass
{
    QString name;
    FormCreator create;
    // The class has window numbers (it is a class of the window list).
    bool numbered = true;
    SmokeRecipe smoke;
};

struct DialogClass
{
    QString name;
    DialogCreator create;
    // The dialog's control table: the self-check holds its bindings against it.
    std::span<const Teditformrec> rows;
    SmokeRecipe smoke;
};

// False (nothing registered) for a class without a creator or a name, for a numbered class that
// the window list does not know, and for an unnumbered class whose name the window list holds
// (it would never open by number). A second registration under a name replaces the first.
bool registerwindow(WindowClass cls);
bool registerdialog(DialogClass cls);
// A numbered window class whose smoke test needs nothing but its number.
template <class W> void registernumbered(const char *name, int win)
{
    SmokeRecipe recipe;
    recipe.win = win;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}
void unregisterwindow(const QString &name);
void unregisterdialog(const QString &name);

// The registered classes in the order they were registered.
QList<WindowClass> windowclasses();
QList<DialogClass> dialogclasses();

// The creator of window number win (1..224); empty when its class is not registered.
FormCreator formcreator(int win);
// The creator of a window class by name; empty when not registered.
FormCreator windowcreator(const QString &name);
// The creator of a dialog class; empty when not registered.
DialogCreator dialogcreator(const QString &name);

// The problems of one dialog class (empty when sound): every numbered control has a row of its
// table, no number lies beyond the table, no name is used twice.
QStringList selfcheck(const DialogClass &cls);

// Keeps the registrations as they stand as those that korv::resetstate() restores. The program
// and the test programs call it once, after the registration functions.
void markregistrations();

// Registers the dialogs of the core library (none are built yet) and the reset of the state the
// core library keeps outside korv::state(), and gives the application the style of the console's
// flat push buttons (korv::useflatbuttons).
void registercore();

} // namespace korv
