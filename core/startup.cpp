/*
 * Carries the console from its arguments through a message loop and back down again. runconsole()
 * builds an AppContext, whose init() settles the folders, takes the error log lock, opens the
 * settings and loads the tables; only then do the registered factories make windows. Once the loop
 * ends, the windows are deleted first and shutdown() writes the state back, because window code
 * may use the context until its last moment. Read guards set while loading decide later whether a
 * file may be written over. Loading problems gather in notes and are shown when the main window is
 * up.
 */
#include "startup.h"
#include "platform/savefile.h"

#include "wire/colrec.h"
#include "wire/credentials.h"
#include "core/fileopen.h"
#include "core/genlog.h"
#include "wire/globmod.h"
#include "core/helphints.h"
#include "core/logon.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "core/widgetui.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace korv {

namespace {

// Points at the context without owning it: set at the end of a successful init(), cleared by
// shutdown().
AppContext *g_current = nullptr;
MainWindowFactory g_mainFactory;
std::vector<ResidentWindowFactory> g_residents;

// An empty folder stays empty; adding the slash there would turn "not given" into the root folder.
// "/home/u" becomes "/home/u/", and a folder that already ends with the slash is unchanged, so
// callers can append file names directly.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A file of the wrong size is kept beside the original under ".bad" before defaults take its
// place, so that nothing the user had is lost by the next save.
void keepAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".bad");
    // QFile::copy() refuses to overwrite, so an earlier ".bad" has to go first. Only the latest
    // rejected file is kept.
    QFile::remove(aside);
    QFile::copy(path, aside);
}

// Older installs kept the data beside the program or in an all-users folder. Linux installs
// never did, so there is nothing to take over.
void legacyimport(AppContext &) {}

// Anything but exactly eight bytes, a missing value included, reads as 0.
double readDateTime(const QVariant &v)
{
    const QByteArray b = v.toByteArray();
    if (b.size() != 8)
        return 0;
    // Little-endian IEEE double, as the registry kept it.
    quint64 bits = 0;
    // Starts at the last byte because it is the most significant: b[7] is shifted up furthest and
    // b[0] ends in the low eight bits. The cast to uint8_t stops a byte of 0x80 or more from being
    // sign-extended over the bits already collected.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | uint8_t(b[i]);
    double d = 0;
    // Copies the bit pattern; a plain conversion would turn the integer's numeric value into a
    // double instead.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Runs one shutdown step; a failure is collected and the next step still runs.
void guarded(QStringList &failures, const QString &step, const std::function<QString()> &fn)
{
    // A step can fail in two ways, by returning a text or by throwing, and both end up as one
    // "step: reason" entry. An empty text means success.
    try {
        const QString error = fn();
        if (!error.isEmpty())
            failures << step + QStringLiteral(": ") + error;
    } catch (const std::exception &e) {
        failures << step + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        failures << step + QStringLiteral(": unknown error");
    }
}

} // namespace

QByteArray defaultgadgetarr()
{
    QByteArray b(kGadgetArrSize, '\0');
    for (int g = 0; g < kGadgetCount; ++g) {
        // The Booleans follow 31 four-byte integers, so they begin 124 bytes into a record. For g
        // = 1 that is 156 + 124 = 280, and the loop sets bytes 296 to 310.
        const qsizetype bol = g * kGadgetRecSize + 31 * 4;
        for (int i = 16; i <= 30; ++i)
            b[bol + i] = 1;
    }
    return b;
}

QStringList loadtextlist(const QString &path, bool *ok)
{
    // Set before any early return, so that a missing file counts as read and its list may be saved
    // later.
    if (ok)
        *ok = true;
    QFile file(path);
    if (!file.exists())
        return {};
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers both a failed open and an error part way through readAll(). A partial list is never
    // returned, since saving it would drop the rest of the file.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (ok)
            *ok = false;
        return {};
    }
    const QString text = plat::cp1252::decode(bytes);
    if (text.isEmpty())
        return {};
    // "a\r\nb\r\n" splits into "a\r", "b\r" and "". The last piece is only what follows the final
    // line end and is dropped; blank lines elsewhere stay, which keeps lists that are matched by
    // position in step. The loop below then strips the CR, and a file with bare LF passes through
    // it unchanged.
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool savetextlist(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    // Each line gets its line end, the last one too, which is why loadtextlist() drops one empty
    // piece at the end. An empty list writes an empty file.
    for (const QString &line : lines) {
        bytes += plat::cp1252::encode(line);
        bytes += "\r\n";
    }
    return plat::saveFileAtomically(path, bytes, error);
}

QString historyfile(const QString &folder, QStringView prefix, const QString &admin)
{
    // Trimming and upper-casing come first, so " admin" and "ADMIN" share one file. The empty
    // result for an empty name is what loadhistories() and savehistories() test to do nothing.
    QString name = safename(admin.trimmed().toUpper());
    if (name.isEmpty())
        return {};
    // Letters and digits of any script pass, as do the listed signs; every other character becomes
    // an underscore. A dot in the name therefore cannot be taken for the start of an extension.
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && !QStringView(u"-_&$#@+").contains(c))
            c = u'_';
    }
    return folder + prefix.toString() + name + QStringLiteral(".txt");
}

// --- the context --------------------------------------------------------------------------

AppContext::AppContext(StartOptions options)
    : m_options(std::move(options))
{}

AppContext::~AppContext()
{
    // m_running is true only between a successful init() and shutdown(), so a context that was
    // refused or failed writes nothing here.
    if (m_running)
        shutdown();
}

AppContext *AppContext::current()
{
    return g_current;
}

QSettings &AppContext::registry()
{
    // Valid only while the settings are open: the pointer is null before init() creates it and
    // again after shutdown().
    return *m_registry;
}

AppContext::Start AppContext::init()
{
    // Skips the program name and takes up to four entries; with fewer arguments the list is simply
    // shorter, so its size must be checked before indexing.
    params = m_options.arguments.mid(1, 4);

    programfolder = withSlash(m_options.programfolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                : m_options.programfolder);
    // The first non-empty source wins: the start option, then the environment variable, then the
    // default folder.
    QString folder = m_options.datafolder;
    if (folder.isEmpty())
        folder = qEnvironmentVariable(kDataDirEnv);
    if (folder.isEmpty())
        folder = defaultDataFolder();
    datafolder = withSlash(QDir::cleanPath(folder));
    tempfolder = datafolder + QStringLiteral("tempdir/");

    // Each folder the console writes into is made when it is missing, not only on a first
    // start: a profile made by hand, or one whose "myfiles" was removed, has the data folder
    // without them.
    if (!QDir().mkpath(datafolder) || !QDir().mkpath(tempfolder) ||
        !QDir().mkpath(datafolder + QStringLiteral("myfiles"))) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The data folder %1 cannot be created.").arg(datafolder));
        return Start::Failed;
    }

    // The error log is held open and locked for the whole run: a second console stops here,
    // before it has read or written anything of the first one's.
    QString why;
    if (!openerrorlog(datafolder, &why)) {
        // Finds out why the log could not be taken. Append mode opens the file without truncating
        // it, so the probe leaves a running console's log intact. If this plain open works, the
        // file itself is usable and the lock must be held elsewhere: Refused. If it fails too, the
        // file or folder is the problem: Failed, with the reason.
        QFile probe(datafolder + QStringLiteral("errorlog.txt"));
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            probe.close();
            plat::showMessage(QStringLiteral("Error"), QString::fromUtf16(kSecondInstance));
            return Start::Refused;
        }
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The error log in %1 cannot be opened: %2").arg(datafolder, why));
        return Start::Failed;
    }

    // Opened only after the lock is held, and before loadfiles(), which reads several values from
    // it.
    m_registry = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Velmora"), QStringLiteral("Korvane_client"));
    legacyimport(*this);
    m_registry->remove(QString::fromUtf16(regval::instpath));

    savefolder =
        m_registry->value(QString::fromUtf16(regval::myfilepath), datafolder + QStringLiteral("myfiles/"))
            .toString();
    editor = m_registry->value(QString::fromUtf16(regval::myeditor)).toString();
    pingcmd = m_registry->value(QString::fromUtf16(regval::pingcmd)).toString();
    telnetcmd = m_registry->value(QString::fromUtf16(regval::telnetcmd)).toString();
    rdpcmd = m_registry->value(QString::fromUtf16(regval::rdpcmd)).toString();

    // These starting values must be set before loadfiles(), which replaces currentcol when it
    // finds a usable collector.
    servernum = -1;
    currentcol = -2;
    loadfiles();

    // Published only once everything is loaded, so current() never hands out a half-filled context
    // and an early return above leaves nothing to shut down.
    g_current = this;
    m_running = true;
    state().datafolder = datafolder;
    // A pointer into this object, not a copy; shutdown() takes it back before the context goes
    // away.
    state().winpos = &winpos;
    return Start::Ready;
}

void AppContext::loadfiles()
{
    const LayoutFileResult wp = loadwinpos(winpos, datafolder);
    if (!wp.ok)
        notes << wp.message;
    // A file of the wrong size has been put aside; one still there could not be read.
    winposread.setread(wp.ok || !QFileInfo::exists(datafolder + QStringLiteral("winpos.dat")));

    const QString colpath = datafolder + QStringLiteral("colarr.dat");
    const ColLoadResult cl =
        loadcolarr(colarr, colpath, m_registry->value(QString::fromUtf16(regval::collector)).toString());
    // True only when the table came from the file itself, in either form; the other sources leave
    // nothing to put aside and no stored index to trust.
    const bool read =
        cl.source == ColLoadResult::Source::NewForm || cl.source == ColLoadResult::Source::OldForm;
    if (read && !cl.note.isEmpty())
        keepAside(colpath);
    if (!cl.note.isEmpty())
        notes << cl.note;
    if (!cl.saved.ok)
        notes << cl.saved.message;
    // The single collector taken from the settings sits in slot 0, so the stored index is not
    // consulted.
    if (cl.fromRegistry) {
        currentcol = 0;
    } else if (read) {
        bool ok = false;
        const int last = m_registry->value(QString::fromUtf16(regval::lastcollector)).toInt(&ok);
        // The range test has to come before colarr[last]. A missing or non-numeric value leaves ok
        // false, and an index outside 0 to userCount - 1 or one naming an unused slot also ends as
        // -2.
        currentcol = ok && last >= 0 && last < tcolarr::userCount && colarr[last].inuse() ? last : -2;
    }

    // The defaults go in first, so gadgetarr has its full size whatever happens to the file below.
    gadgetarr = defaultgadgetarr();
    const QString gadpath = datafolder + QStringLiteral("gadgetarr.dat");
    QFile gad(gadpath);
    // A file of the wrong size is kept aside and may be written over; one that could not be
    // read may not.
    gadgetread.setread(!gad.exists());
    if (gad.open(QIODevice::ReadOnly)) {
        // Asks for one byte more than a good file has. A table of 9516 bytes returns 9516, while
        // any longer file returns 9517 and fails the size test without being read whole.
        const QByteArray b = gad.read(kGadgetArrSize + 1);
        gadgetread.setread(gad.error() == QFileDevice::NoError);
        gad.close();
        if (gadgetread.isread() && b.size() == kGadgetArrSize) {
            gadgetarr = b;
        } else if (gadgetread.isread()) {
            keepAside(gadpath);
            notes << QStringLiteral(
                         "%1 holds %2 bytes instead of %3; it was kept as %1.bad and the defaults are used.")
                         .arg(gadpath)
                         .arg(b.size())
                         .arg(kGadgetArrSize);
        }
    }

    QString note;
    loadviewopts(viewopts, *m_registry, &note);
    if (!note.isEmpty())
        notes << note;

    const QVariant avc = m_registry->value(QString::fromUtf16(regval::autoverscheck));
    // Without a stored value the check is on; toBool() alone would give false for a missing one.
    autoverscheck = avc.isValid() ? avc.toBool() : true;
    lastautoverscheck = readDateTime(m_registry->value(QString::fromUtf16(regval::lastautoverscheck)));

    bool names = true, texts = true, favs = true;
    perscmd1 = loadtextlist(datafolder + QStringLiteral("perscmd1.dat"), &names);
    perscmd2 = loadtextlist(datafolder + QStringLiteral("perscmd2.dat"), &texts);
    // The names and the texts belong together by position, so one unreadable file blocks writing
    // both.
    perscmdread.setread(names && texts);
    cmdhistory.clear();
    selhistory.clear();
    historiesread.setread(true); // read at logon
    favorites = loadtextlist(datafolder + QStringLiteral("favoritelist.txt"), &favs);
    favoritesread.setread(favs);
    // winposread is left out because a failed loadwinpos() has already put its message into notes,
    // and the histories are not read until logon.
    for (const ReadGuard *g : {&gadgetread, &perscmdread, &favoritesread})
        if (!g->isread())
            notes << g->refusal();

    // Read-only files of the installation: beside the program, else in the shared data of the
    // installation prefix.
    helphints().clear();
    helphints().loadfile(programfile(programfolder, QStringLiteral("helphints.txt")));

    loadviewlist();
}

void AppContext::loadviewlist()
{
    viewnames.clear();
    const QFileInfoList files =
        QDir(datafolder).entryInfoList({QStringLiteral("*.svi")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // "prod.v2.svi" is the view "prod.v2": only the last extension goes.
    for (const QFileInfo &f : files)
        viewnames << f.completeBaseName();
}

void AppContext::loadhistories(const QString &admin)
{
    cmdhistory.clear();
    selhistory.clear();
    const QString cmd = historyfile(datafolder, u"commandlist_", admin);
    // Reset before the early return, so that a refusal left by the previous administrator's files
    // does not carry over to a name that has none.
    historiesread.setread(true);
    if (cmd.isEmpty())
        return;
    const QString sel = historyfile(datafolder, u"selectlist_", admin);
    bool cmdok = true, selok = true;
    cmdhistory = loadtextlist(cmd, &cmdok);
    selhistory = loadtextlist(sel, &selok);
    // Names the files before the outcome is set, so a later refusal() can speak of this
    // administrator's files.
    historiesread.setwhat(QStringLiteral("The command and select histories (%1, %2)")
                              .arg(QFileInfo(cmd).fileName(), QFileInfo(sel).fileName()));
    historiesread.setread(cmdok && selok);
}

bool AppContext::savehistories(const QString &admin, QString *error)
{
    const QString cmd = historyfile(datafolder, u"commandlist_", admin);
    if (cmd.isEmpty())
        return true;
    // Checked before anything is cut or written: the lists in memory are incomplete here, and
    // saving them would replace the content that could not be read.
    if (!historiesread.isread()) {
        if (error)
            *error = historiesread.refusal();
        return false;
    }
    // A negative setting counts as 0. Without the clamp, keep = -1 would make the erase below run
    // one entry past the end of the list.
    const qsizetype keep = std::max<qsizetype>(0, viewopts.intv(2));
    auto cut = [keep](QStringList &list) {
        // Drops entries from the front and keeps the tail: with 60 entries and keep = 50, the
        // first 10 go.
        if (list.size() > keep)
            list.erase(list.begin(), list.begin() + (list.size() - keep));
    };
    cut(cmdhistory);
    cut(selhistory);
    QStringList errors;
    QString e;
    if (!savetextlist(cmd, cmdhistory, &e))
        errors << e;
    // Tried even when the command history failed, so one bad file does not cost the other; both
    // reasons are joined for the caller.
    if (!savetextlist(historyfile(datafolder, u"selectlist_", admin), selhistory, &e))
        errors << e;
    if (error)
        *error = errors.join(u"; ");
    return errors.isEmpty();
}

bool AppContext::switchhistories(const QString &oldadmin, const QString &newadmin, QString *error)
{
    // Saving must come first because loadhistories() clears both lists. A failed save is reported
    // but does not stop the switch, so the old entries never end up under the new name.
    const bool ok = savehistories(oldadmin, error);
    loadhistories(newadmin);
    return ok;
}

QStringList AppContext::shutdown()
{
    QStringList failures;
    if (!m_running)
        return failures;

    guarded(failures, QStringLiteral("colarr.dat"), [this] {
        const ColFileResult r = savecolarr(colarr, datafolder + QStringLiteral("colarr.dat"));
        return r.ok ? QString() : r.message;
    });
    guarded(failures, QStringLiteral("winpos.dat"), [this] {
        // An unreadable winpos.dat is still on disk; returning the refusal reports it and leaves
        // the file as it is.
        if (!winposread.isread())
            return winposread.refusal();
        const LayoutFileResult r = savewinpos(winpos, datafolder);
        return r.ok ? QString() : r.message;
    });
    guarded(failures, QStringLiteral("settings"), [this] {
        QSettings &reg = *m_registry;
        saveviewopts(viewopts, reg);
        reg.setValue(QString::fromUtf16(regval::myfilepath), savefolder);
        reg.setValue(QString::fromUtf16(regval::myeditor), editor);
        reg.setValue(QString::fromUtf16(regval::pingcmd), pingcmd);
        reg.setValue(QString::fromUtf16(regval::telnetcmd), telnetcmd);
        reg.setValue(QString::fromUtf16(regval::rdpcmd), rdpcmd);
        // A stored -2 fails the range test in loadfiles() at the next start and so comes back as
        // -2.
        reg.setValue(QString::fromUtf16(regval::lastcollector), currentcol);
        // setValue() only changes memory. The sync forces the write now, so that status() can
        // report a failure while there is still a log to put it in.
        reg.sync();
        return reg.status() == QSettings::NoError
                   ? QString()
                   : QStringLiteral("%1 could not be written").arg(reg.fileName());
    });
    // Histories belong to an administrator who logged on; the name of a bypassed logon may
    // be anybody's, and an empty history must not replace a real one.
    guarded(failures, QStringLiteral("histories"), [this] {
        QString error;
        // The return value is not needed: a failed save fills error, and an empty error counts as
        // success in guarded().
        if (logonstate().loggedon)
            savehistories(credentials().admin(), &error);
        return error;
    });
    guarded(failures, QStringLiteral("tempdir"), [this] {
        QStringList left;
        // Takes plain files only, hidden ones included; subfolders are left alone. A file that
        // cannot be deleted is named in the failure and the others are still removed.
        const QFileInfoList files = QDir(tempfolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &f : files) {
            if (!QFile::remove(f.absoluteFilePath()))
                left << f.fileName();
        }
        return left.isEmpty() ? QString() : QStringLiteral("cannot delete ") + left.join(u", ");
    });

    // Must precede closeerrorlog(), which in turn waits until all saves are done: the lock keeps a
    // second console from loading files that are still being written.
    if (!failures.isEmpty())
        errorlog(QStringLiteral("Finalization : ") + failures.join(u"; "));
    closeerrorlog();

    // Cleared only if it still points at this context's member, which is about to become invalid.
    if (state().winpos == &winpos)
        state().winpos = nullptr;
    m_registry.reset();
    // Makes a second call, or the destructor after an explicit shutdown(), return at once with no
    // failures.
    m_running = false;
    if (g_current == this)
        g_current = nullptr;
    return failures;
}

// --- the program body ---------------------------------------------------------------------

void setmainwindowfactory(MainWindowFactory factory)
{
    g_mainFactory = std::move(factory);
}

void addresidentwindow(ResidentWindowFactory factory)
{
    g_residents.push_back(std::move(factory));
}

void clearwindowfactories()
{
    g_mainFactory = nullptr;
    g_residents.clear();
}

ConsoleWindows createconsolewindows()
{
    ConsoleWindows windows;
    // Calling an empty std::function would throw, so a missing factory is turned into a null
    // window. Nothing else is created in that case.
    windows.mainwindow = g_mainFactory ? g_mainFactory() : nullptr;
    if (!windows.mainwindow)
        return windows;
    creategenlog(windows.mainwindow);
    for (const ResidentWindowFactory &f : g_residents) {
        // A factory may return null and is then skipped, so residents can be shorter than the list
        // of factories and must not be matched to it by index.
        if (QWidget *w = f(windows.mainwindow)) {
            w->hide();
            windows.residents.emplace_back(w);
        }
    }
    return windows;
}

namespace {

// Closing the main window ends the message loop (other windows may still be open: the loop
// does not end with the last window).
class MainCloseWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            // Held weakly because the window may be deleted before the timer fires; a null pointer
            // then counts as closed.
            QPointer<QWidget> w = qobject_cast<QWidget *>(watched);
            // Decided after the close ran: a close query may have refused it.
            QTimer::singleShot(0, qApp, [w] {
                if (!w || !w->isVisible())
                    QCoreApplication::exit(0);
            });
        }
        // Lets the event go on to the window, whose own close handling decides whether it really
        // closes.
        return false;
    }
};

} // namespace

int runconsole(const StartOptions &options)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Korvane"));
    // Otherwise Qt could end the loop when the last visible window closes; here the end is tied to
    // the main window alone.
    QApplication::setQuitOnLastWindowClosed(false);
    // Static because its address is handed to plat::setUi() and must stay valid after this
    // function returns.
    static WidgetUi widgetui;
    if (options.widgetui) {
        plat::setUi(&widgetui);
        installlogondialogs();
    }

    AppContext context(options);
    if (context.init() != AppContext::Start::Ready)
        return 1;

    ConsoleWindows windows = createconsolewindows();
    QWidget *mainwindow = windows.mainwindow;
    if (!mainwindow) {
        // Logged before shutdown(), which closes the error log.
        errorlog(QStringLiteral("Startup : no main window"));
        context.shutdown();
        return 1;
    }
    const std::vector<QPointer<QWidget>> &residents = windows.residents;

    // The main window may be destroyed while the loop runs; the guard then turns null and the
    // delete after the loop does nothing.
    const QPointer<QWidget> mainguard(mainwindow);
    MainCloseWatch watch;
    mainwindow->installEventFilter(&watch);
    // Covers a main window that is destroyed without a close event, which the filter would miss
    // and which would leave the loop running with no way to end it.
    const QMetaObject::Connection gone =
        QObject::connect(mainwindow, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
    mainwindow->show();
    // Files that could not be taken as they were are reported once the console is up.
    if (!context.notes.isEmpty()) {
        const QString text = context.notes.join(u'\n');
        // The zero timer fires only once exec() is running, after the main window has been shown.
        // The text is captured by value.
        QTimer::singleShot(0, qApp, [text] { plat::showMessage(QStringLiteral("Error"), text); });
    }
    const int rc = QApplication::exec();
    // The loop is over, so the deletion of the main window below must not ask it to exit again.
    QObject::disconnect(gone);

    // Goes in reverse order of creation. Residents with a parent are left to that parent's
    // destructor, and those already destroyed show up as null.
    for (auto it = residents.rbegin(); it != residents.rend(); ++it) {
        if (*it && !(*it)->parent())
            delete it->data();
    }
    delete mainguard.data();

    // Comes after the deletes, so window destructors still find a current context and their last
    // changes to it are saved.
    context.shutdown();
    return rc;
}

} // namespace korv
