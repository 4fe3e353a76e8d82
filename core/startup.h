#pragma once
// Start-up and shutdown of the console.
//
// AppContext::init() prepares the process-wide state before any window exists: the settings
// file (the console's registry key), the user data folder with "myfiles" and "tempdir", the
// error log (held open and locked: it is the single-instance test), and the tables and lists
// loaded from files. AppContext::shutdown() writes them back when the message loop has ended,
// each step on its own so that one failure loses no later save, and empties "tempdir".
// runconsole() is the whole program body; main() only creates the application object.
//
// No request is sent during start-up or shutdown.

#include "core/layoutfiles.h"
#include "core/readguard.h"
#include "wire/setrecs.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSettings;
class QWidget;

namespace korv {

// Value names under the console's registry key. The settings file tells case apart (the
// registry did not), so every use goes through these.
namespace regval {
inline constexpr char16_t myfilepath[] = u"myfilepath";
inline constexpr char16_t myeditor[] = u"myeditor";
inline constexpr char16_t pingcmd[] = u"pingcmd";
inline constexpr char16_t telnetcmd[] = u"telnetcmd";
inline constexpr char16_t rdpcmd[] = u"rdpcmd";
inline constexpr char16_t lastcollector[] = u"lastcollector";
inline constexpr char16_t collector[] = u"collector"; // host of the single collector of old installs
inline constexpr char16_t instpath[] = u"instpath";
inline constexpr char16_t viewopts[] = u"viewopts";
inline constexpr char16_t autoverscheck[] = u"autoverscheck";
inline constexpr char16_t lastautoverscheck[] = u"lastautoverscheck"; // 8-byte TDateTime
inline constexpr char16_t lastadmin[] = u"lastadmin";
inline constexpr char16_t lastlogoncollector[] = u"lastlogoncollector";
inline constexpr char16_t lastlogonserver[] = u"lastlogonserver";
} // namespace regval

// The environment variable that moves the user data folder (demo profiles, tests).
inline constexpr char kDataDirEnv[] = "KORVANE_DATA_DIR";

inline constexpr char16_t kSecondInstance[] = u"You already have one instance of the program opened";

// The gadget table "gadgetarr.dat": 61 records of 156 bytes (31 Int32, then 32 Booleans).
inline constexpr int kGadgetCount = 61;
inline constexpr qsizetype kGadgetRecSize = 156;
inline constexpr qsizetype kGadgetArrSize = kGadgetCount * kGadgetRecSize; // 9516
// The table of a first start: integers 0, Booleans 0..15 false, 16..30 true.
QByteArray defaultgadgetarr();

// Text lists of the data folder ("perscmd1.dat", "favoritelist.txt", the histories): read
// with CR LF or LF line ends, written with CR LF, Windows-1252 both ways. A missing file reads
// as nothing; ok is false only for a file that exists but could not be read whole.
QStringList loadtextlist(const QString &path, bool *ok = nullptr);
// Atomic; false with the reason in error when the file could not be written.
bool savetextlist(const QString &path, const QStringList &lines, QString *error = nullptr);

// The file of an administrator's command ("commandlist_") or select ("selectlist_") history
// in folder. The name is upper-cased (administrator names do not tell case apart) and made
// safe for a file name; an empty name has no file (empty result).
QString historyfile(const QString &folder, QStringView prefix, const QString &admin);

struct StartOptions
{
    // The program's arguments, the program itself first (as QCoreApplication::arguments()).
    QStringList arguments;
    // Empty: KORVANE_DATA_DIR when set, else defaultDataFolder().
    QString datafolder;
    // Empty: the folder of the program file.
    QString programfolder;
    // Install the widget UI port and the logon unit's re-logon and password change dialogs
    // (tests install their own responders).
    bool widgetui = true;
};

// The console's process-wide state outside the collector and server tables (those live in
// globmod). One context at a time; current() finds it.
class AppContext
{
public:
    enum class Start {
        Ready,   // state loaded; run the windows, then shutdown()
        Refused, // another console holds the data folder: nothing loaded, nothing to write
        Failed,  // the data folder cannot be created or the error log not opened
    };

    explicit AppContext(StartOptions options = {});
    // A context that was started and not shut down is shut down here.
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The running context, nullptr before init() and after shutdown().
    static AppContext *current();

    // Refused and Failed have told the user already.
    Start init();
    // Writes the state back. Each step runs even when an earlier one failed; the failures are
    // written to the error log as one "Finalization : " line and returned. Does nothing
    // unless init() gave Ready.
    QStringList shutdown();
    bool running() const { return m_running; }

    // The registry key, open from init() to shutdown().
    QSettings &registry();

    // Program parameters 1..4: collector display name, administrator, password, server.
    QStringList params;

    QString programfolder; // ends with "/"
    QString datafolder;    // user data folder, ends with "/"
    QString tempfolder;    // datafolder + "tempdir/"
    QString savefolder;    // "myfilepath": first folder of the save dialogs
    QString editor;        // "myeditor": empty opens files with the desktop's program
    // "pingcmd", "telnetcmd", "rdpcmd": the node windows' command lines; empty: the default
    QString pingcmd;
    QString telnetcmd;
    QString rdpcmd;

    twinpos winpos;
    QByteArray gadgetarr; // kGadgetArrSize bytes
    tviewopts viewopts;
    QStringList perscmd1; // personal command names
    QStringList perscmd2; // personal command texts
    QStringList cmdhistory;
    QStringList selhistory;
    QStringList favorites;
    QStringList viewnames; // server views ("*.svi" without the extension)
    // The files above that are written back whole. One that exists but could not be read is
    // never written over while the console runs: the user is told and its content stays.
    ReadGuard winposread{QStringLiteral("The window positions (winpos.dat)"), ReadGuard::From::DataFolder};
    ReadGuard gadgetread{QStringLiteral("The gadget settings (gadgetarr.dat)"), ReadGuard::From::DataFolder};
    ReadGuard perscmdread{QStringLiteral("The personal commands (perscmd1.dat, perscmd2.dat)"),
                          ReadGuard::From::DataFolder};
    ReadGuard favoritesread{QStringLiteral("The favorites (favoritelist.txt)"), ReadGuard::From::DataFolder};
    ReadGuard historiesread{QString(), ReadGuard::From::DataFolder};
    bool autoverscheck = true;
    double lastautoverscheck = 0;

    // What loading reported (files of the wrong size put aside, unreadable files); shown to
    // the user once the main window is up.
    QStringList notes;

    // Lists the "*.svi" server views of the data folder into viewnames.
    void loadviewlist();

    // The histories of admin: replaced by its files when they exist, else emptied.
    void loadhistories(const QString &admin);
    // Writes the histories, cut to the history length, as admin's files. Nothing is written
    // for an empty name, nor over files that could not be read. False with the reason when a
    // file was not written.
    bool savehistories(const QString &admin, QString *error = nullptr);
    // Re-logon from oldadmin to newadmin: saves oldadmin's histories and loads newadmin's.
    bool switchhistories(const QString &oldadmin, const QString &newadmin, QString *error = nullptr);

private:
    void loadfiles();

    StartOptions m_options;
    std::unique_ptr<QSettings> m_registry;
    bool m_running = false;
};

// The main window and the other resident windows are created by the shell, which registers
// their factories before runconsole(). The main window is created first and shown; closing it
// ends the console. Resident windows are created hidden, in registration order, with the main
// window as their parent or home.
using MainWindowFactory = std::function<QWidget *()>;
using ResidentWindowFactory = std::function<QWidget *(QWidget *mainwindow)>;
void setmainwindowfactory(MainWindowFactory factory);
void addresidentwindow(ResidentWindowFactory factory);
void clearwindowfactories();

// The windows of the registered factories as the program body makes them: the main window
// (nullptr without a factory or when it made none), the log window, and the resident windows,
// hidden, in registration order.
struct ConsoleWindows
{
    QWidget *mainwindow = nullptr;
    std::vector<QPointer<QWidget>> residents;
};
ConsoleWindows createconsolewindows();

// The program body: start-up, the windows, the message loop, shutdown. Needs the application
// object. Returns the exit code: 0 after a normal run, 1 when refused or failed.
int runconsole(const StartOptions &options);

} // namespace korv
