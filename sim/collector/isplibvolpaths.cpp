/*
 * Answers the commands that define, update and delete paths and data movers, and those that check
 * in, label, update and move library volumes, and fills the demo rows they work on. A command
 * handler checks authority first, then words and parameters, then the rows it depends on, and
 * writes last, so a rejected command leaves the tables as they were. Helpers that check something
 * hand back an optional answer: a value is the error to return at once, an empty one means go on.
 * Columns and their values travel in two parallel lists, which the insert and update helpers turn
 * into SQL with bound values.
 */
#include "isplibvolpaths.h"

#include "ispcmdtable.h"
#include "ispdb.h"

#include <optional>

namespace sim {

namespace {

// Turns a literal into a QString byte by byte as Latin-1, so text passed here must not hold UTF-8
// sequences.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Runs one statement of the demo data and returns whether it worked. The error text is written
// only while *error is still empty, so the first failure is the one the caller gets to see; a null
// error pointer is allowed.
bool run(IspDb &db, const QString &sql, const QVariantList &args, QString *error)
{
    QString e;
    if (db.query(sql, args, nullptr, &e))
        return true;
    if (error && error->isEmpty())
        *error = e;
    return false;
}

// Whether the query yields at least one row; the content of the row does not matter, hence the
// SELECT 1 of the callers. The result of the query call is not looked at, so a failure that leaves
// no rows reads as "not there".
bool has(CommandEnv &env, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    env.db.query(sql, args, &rows);
    return !rows.isEmpty();
}

// Numbers the simulated background processes: the first call gives 700, the next 701. The counter
// is static, so it runs on across commands and environments and starts again only with the
// program.
int processNumber()
{
    static int next = 700;
    return next++;
}

// The answer of commands the server would run in the background. No process exists here: whatever
// the command changes has been written before this is called, and each call uses up a process
// number.
IspResult startedAs(const QString &title)
{
    return message(rc::ok,
                   QStringLiteral("ANR0609I %1 started as process %2.").arg(title).arg(processNumber()));
}

// The two texts go into one arg() call on purpose: Qt then replaces both markers in a single pass,
// so a "%1" inside the database's error text is left as it is.
IspResult dbError(const QString &title, const QString &error)
{
    return message(rc::error,
                   QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
}

// Inserts one row of the columns and values; ok answers success.
IspResult insertRow(CommandEnv &env, const char *table, const QStringList &cols, const QVariantList &vals,
                    const QString &title, const QString &ok)
{
    // One placeholder for each column: with columns A and B the statement reads "(A,B) VALUES
    // (?,?)". Table and column names become part of the SQL text, so callers pass fixed names and
    // never text from the command; only the values are bound.
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << s("?");
    QString error;
    if (!env.db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QLatin1String(table), cols.join(u','), marks.join(u',')),
                      vals, nullptr, &error))
        return dbError(title, error);
    return message(rc::ok, ok);
}

// Sets the columns to the values in the rows of where (its values in args); ok answers success.
IspResult updateRows(CommandEnv &env, const char *table, const QStringList &cols, const QVariantList &vals,
                     const QString &where, const QVariantList &args, const QString &title, const QString &ok)
{
    // Builds "A=?,B=?" from the columns. An empty list would leave nothing after SET and make the
    // statement invalid, so a caller with nothing to set has to answer without coming here.
    QStringList sets;
    for (const QString &c : cols)
        sets << c + s("=?");
    QString error;
    // The placeholders of SET stand before those of WHERE, so the new values must come first and
    // the key values after them.
    if (!env.db.query(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(QLatin1String(table), sets.join(u','), where),
            vals + args, nullptr, &error))
        return dbError(title, error);
    return message(rc::ok, ok);
}

// The stored form of a choice: "Abbrev=STORED" pairs at ","; nothing when the value is none of them.
std::optional<QString> choice(const char *pairs, const QString &value)
{
    // The first matching pair wins. With "Yes=YES,No=NO" a value that matches Yes gives "YES". A
    // null or empty value matches nothing, so callers that must tell a missing parameter from a
    // wrong one test for null themselves.
    for (const QString &pair : QString::fromLatin1(pairs).split(u',', Qt::SkipEmptyParts))
        if (!value.isEmpty() && abbrevMatches(pair.section(u'=', 0, 0), value))
            return pair.section(u'=', 1);
    return std::nullopt;
}

// Checks the keywords of the command against a comma-separated list, leaving their values alone.
// At the first keyword that matches no entry it puts that keyword, as typed, into *bad and returns
// false; on success *bad is not touched.
bool takesOnly(const ParsedCommand &cmd, const char *keywords, QString *bad)
{
    const QStringList allowed = QString::fromLatin1(keywords).split(u',');
    for (const auto &p : cmd.params) {
        bool ok = false;
        for (const QString &k : allowed)
            ok = ok || abbrevMatches(k, p.first);
        if (!ok) {
            *bad = p.first;
            return false;
        }
    }
    return true;
}

// The upper-case YES and NO of the ONLINE column of PATHS. Data movers store the same choice as
// "Yes" and "No", from their own table of parameters.
const char *const kYesNo = "Yes=YES,No=NO";

// ---- paths ------------------------------------------------------------------------------------

struct PathKey
{
    // The names are held in upper case, and desttype is DRIVE or LIBRARY. The library is needed
    // for a drive, whose name is looked up within it; for a library destination it may be empty
    // and is not used to find the path.
    QString source, dest, desttype, library;
};

// The source, destination and destination type of a path command; an error for what is missing.
std::optional<IspResult> pathKey(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                 PathKey *key, bool needsrct)
{
    // Words 0 and 1 are the command itself, so the source is word 2 and the destination word 3. A
    // fifth word is refused with the same answer as a missing one.
    key->source = cmd.words.value(2).toUpper();
    key->dest = cmd.words.value(3).toUpper();
    if (key->source.isEmpty() || key->dest.isEmpty() || cmd.words.size() > 4)
        return missingParameter(title);
    const QString srct = cmd.param(s("SRCType"));
    if (needsrct && srct.isNull())
        return missingParameter(title);
    // The source type is only checked here and not kept in the key: a path is found by source
    // name, destination and destination type. DEFINE PATH reads the parameter again when it stores
    // it.
    if (!srct.isNull() && !choice("SERVer=SERVER,DATAMover=DATAMOVER", srct))
        return invalidParameter(title, srct);
    const QString destt = cmd.param(s("DESTType"));
    // The choice is made before the test for null, which does no harm because a null value gives
    // no choice; the two tests below then separate a missing DESTTYPE from an unknown one.
    const std::optional<QString> dt = choice("DRive=DRIVE,LIBRary=LIBRARY", destt);
    if (destt.isNull())
        return missingParameter(title);
    if (!dt)
        return invalidParameter(title, destt);
    key->desttype = *dt;
    key->library = cmd.param(s("LIBRary")).toUpper();
    if (key->desttype == u"DRIVE") {
        if (key->library.isEmpty())
            return missingParameter(title);
        // The drive is looked up together with its library, so an unknown library is answered as a
        // drive not defined in it. The source is not looked up at all.
        if (!has(env, s("SELECT 1 FROM DRIVES WHERE LIBRARY_NAME=? AND DRIVE_NAME=?"),
                 {key->library, key->dest}))
            return message(rc::notFound, QStringLiteral("ANR8422E %1: Drive %2 is not defined in library %3.")
                                             .arg(title, key->dest, key->library));
    } else if (!has(env, s("SELECT 1 FROM LIBRARIES WHERE LIBRARY_NAME=?"), {key->dest})) {
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, key->dest));
    }
    return std::nullopt;
}

// Returns the condition that picks one path and appends its values to *args in the order of the
// placeholders, so callers start with an empty list. For a drive the library is part of the key,
// because the same drive name can be used in two libraries.
QString pathWhere(const PathKey &k, QVariantList *args)
{
    *args << k.source << k.dest << k.desttype;
    if (k.desttype == u"DRIVE") {
        *args << k.library;
        // The key holds the source in upper case while a stored source may be lower case, such as
        // the demo's "sta1"; without upper() on the column the path of SERVER source STA1 would
        // not be found.
        return s("upper(SOURCE_NAME)=? AND DESTINATION_NAME=? AND DESTINATION_TYPE=? AND LIBRARY_NAME=?");
    }
    return s("upper(SOURCE_NAME)=? AND DESTINATION_NAME=? AND DESTINATION_TYPE=?");
}

// The columns set by a path command's value parameters.
std::optional<IspResult> pathSets(const ParsedCommand &cmd, const QString &title, QStringList *cols,
                                  QVariantList *vals)
{
    // Gathers a column and a value for each parameter that is stored. On an error the lists may
    // already be partly filled, so the caller has to return and not use them.
    for (const auto &[keyword, value] : cmd.params) {
        if (abbrevMatches(s("DEVIce"), keyword)) {
            *cols << s("DEVICE");
            *vals << value;
        } else if (abbrevMatches(s("DIRectory"), keyword)) {
            *cols << s("DIRECTORY");
            *vals << value;
        } else if (abbrevMatches(s("ONLine"), keyword)) {
            const std::optional<QString> v = choice(kYesNo, value);
            if (!v)
                return invalidParameter(title, value);
            *cols << s("ONLINE");
            *vals << *v;
        } else if (abbrevMatches(s("AUTODetect"), keyword)) {
            // AUTODETECT is checked for yes or no but sets no column.
            if (!choice(kYesNo, value))
                return invalidParameter(title, value);
        } else if (!abbrevMatches(s("SRCType"), keyword) && !abbrevMatches(s("DESTType"), keyword) &&
                   !abbrevMatches(s("LIBRary"), keyword)) {
            // The key parameters were handled by pathKey and are passed over above; a keyword that
            // is none of these ends here and is itself named in the answer.
            return invalidParameter(title, keyword);
        }
    }
    return std::nullopt;
}

// Adds a path after the key has been checked and no path with the same key was found. The source
// type plays no part in that comparison, so a second path that differs in it alone is refused.
IspResult definePath(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DEFINE PATH");
    if (!env.system)
        return noAuthority(title);
    PathKey k;
    if (auto err = pathKey(env, cmd, title, &k, true))
        return *err;
    QStringList cols;
    QVariantList vals;
    if (auto err = pathSets(cmd, title, &cols, &vals))
        return *err;
    QVariantList args;
    // pathWhere fills args while the parameters of this call are being evaluated. That works
    // because has() takes args by reference and reads it only once it runs; taking a copy there
    // could bind an empty list.
    if (has(env, s("SELECT 1 FROM PATHS WHERE ") + pathWhere(k, &args), args))
        return message(
            rc::exists,
            QStringLiteral("ANR1720E %1: A path from %2 to %3 already exists.").arg(title, k.source, k.dest));
    // A path is online unless the command says otherwise. The test on the column list keeps ONLINE
    // from being named twice in the INSERT.
    if (!cols.contains(s("ONLINE"))) {
        cols << s("ONLINE");
        vals << s("YES");
    }
    cols << s("SOURCE_NAME") << s("SOURCE_TYPE") << s("DESTINATION_NAME") << s("DESTINATION_TYPE")
         << s("LIBRARY_NAME") << s("LAST_UPDATE_BY") << s("LAST_UPDATE");
    // The choice can be dereferenced without a test because pathKey was called with needsrct set
    // and has already returned for a missing or unknown source type. The values must stay in the
    // order of the columns above; a library destination gets NULL as its LIBRARY_NAME.
    vals << k.source << *choice("SERVer=SERVER,DATAMover=DATAMOVER", cmd.param(s("SRCType"))) << k.dest
         << k.desttype << (k.desttype == u"DRIVE" ? QVariant(k.library) : QVariant()) << env.admin
         << ispTimestamp(env.now);
    return insertRow(env, "PATHS", cols, vals, title,
                     QStringLiteral("ANR1720I A path from %1 to %2 has been defined.").arg(k.source, k.dest));
}

// Changes the path the key names. A command with no value parameter is accepted and still renews
// the administrator and time of the last update, so the column list handed to updateRows is never
// empty.
IspResult updatePath(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("UPDATE PATH");
    if (!env.system)
        return noAuthority(title);
    PathKey k;
    if (auto err = pathKey(env, cmd, title, &k, true))
        return *err;
    QStringList cols;
    QVariantList vals;
    if (auto err = pathSets(cmd, title, &cols, &vals))
        return *err;
    QVariantList args;
    // Kept in a variable because the same condition and values serve both the test for the row and
    // the update.
    const QString where = pathWhere(k, &args);
    if (!has(env, s("SELECT 1 FROM PATHS WHERE ") + where, args))
        return message(
            rc::notFound,
            QStringLiteral("ANR1721E %1: A path from %2 to %3 does not exist.").arg(title, k.source, k.dest));
    cols << s("LAST_UPDATE_BY") << s("LAST_UPDATE");
    vals << env.admin << ispTimestamp(env.now);
    return updateRows(
        env, "PATHS", cols, vals, where, args, title,
        QStringLiteral("ANR1722I A path from %1 to %2 has been updated.").arg(k.source, k.dest));
}

IspResult deletePath(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DELETE PATH");
    if (!env.system)
        return noAuthority(title);
    PathKey k;
    if (auto err = pathKey(env, cmd, title, &k, true))
        return *err;
    QString bad;
    // DELETE PATH takes only the parameters that identify the path; DEVICE or ONLINE, which the
    // other two path commands accept, are refused. This comes after pathKey, so a missing or
    // unknown name is answered first.
    if (!takesOnly(cmd, "SRCType,DESTType,LIBRary", &bad))
        return invalidParameter(title, bad);
    QVariantList args;
    const QString where = pathWhere(k, &args);
    if (!has(env, s("SELECT 1 FROM PATHS WHERE ") + where, args))
        return message(
            rc::notFound,
            QStringLiteral("ANR1721E %1: A path from %2 to %3 does not exist.").arg(title, k.source, k.dest));
    env.db.query(s("DELETE FROM PATHS WHERE ") + where, args, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR1721I A path from %1 to %2 has been deleted.").arg(k.source, k.dest));
}

// ---- library volumes --------------------------------------------------------------------------

// Puts a volume into the library with the status (or changes the status of one already there).
void placeVolume(CommandEnv &env, const QString &lib, const QString &vol, const QString &status,
                 const QVariant &cleanings)
{
    // Both statements below name their placeholders in this order, status, cleanings, library,
    // volume, so one list serves them; changing the order in one means changing it in the other.
    // An update leaves the owner and media type of the row alone, while a new row gets the fixed
    // LTO-8 values.
    QVariantList args{status, cleanings, lib, vol};
    if (has(env, s("SELECT 1 FROM LIBVOLUMES WHERE LIBRARY_NAME=? AND VOLUME_NAME=?"), {lib, vol}))
        env.db.query(
            s("UPDATE LIBVOLUMES SET STATUS=?, CLEANINGS_LEFT=? WHERE LIBRARY_NAME=? AND VOLUME_NAME=?"),
            args, nullptr);
    else
        env.db.query(
            s("INSERT INTO LIBVOLUMES (STATUS,CLEANINGS_LEFT,LIBRARY_NAME,VOLUME_NAME,DEVTYPE,MEDIATYPE,"
              "HOME_ELEMENT) VALUES (?,?,?,?,'LTO','LTO-8',4000)"),
            args, nullptr);
}

// Reads the library from word 2, in upper case, and checks that it exists. *lib is set even when
// an error is returned.
std::optional<IspResult> libraryWord(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                     QString *lib)
{
    *lib = cmd.words.value(2).toUpper();
    if (lib->isEmpty())
        return missingParameter(title);
    if (!has(env, s("SELECT 1 FROM LIBRARIES WHERE LIBRARY_NAME=?"), {*lib}))
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, *lib));
    return std::nullopt;
}

// The volumes a range "a,b" names: both ends and those stored between them.
QStringList rangeVolumes(const QString &range)
{
    const QStringList ends = range.split(u',');
    return ends.size() == 2 ? QStringList{ends.at(0).toUpper(), ends.at(1).toUpper()} : QStringList{};
}

// Checks in the named volumes with the status given. Every parameter is checked before the first
// row is written, and the rows are already in place when the answer reports a started process.
IspResult checkinLibvolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("CHECKIN LIBVOLUME");
    if (!env.system)
        return noAuthority(title);
    QString lib;
    if (auto err = libraryWord(env, cmd, title, &lib))
        return *err;
    QString bad;
    if (!takesOnly(cmd, "SEARCH,VOLRange,VOLList,CHECKLabel,STATus,CLEanings,WAITTime,OWNer,SWAP,DEVType",
                   &bad))
        return invalidParameter(title, bad);
    const std::optional<QString> status =
        choice("PRIvate=Private,SCRatch=Scratch,CLEaner=Cleaner", cmd.param(s("STATus")));
    // STATUS is required. The choice is empty both for a missing and for an unknown value, so the
    // parameter is read again to pick the right answer.
    if (!status)
        return cmd.param(s("STATus")).isNull() ? missingParameter(title)
                                               : invalidParameter(title, cmd.param(s("STATus")));
    const QString search = cmd.param(s("SEARCH"));
    if (!search.isNull() && !choice("Yes=Y,No=N,Bulk=B", search))
        return invalidParameter(title, search);
    const QString checkl = cmd.param(s("CHECKLabel"));
    if (!checkl.isNull() && !choice("Yes=Y,No=N,Barcode=B", checkl))
        return invalidParameter(title, checkl);
    // Stays null for private and scratch volumes, which stores NULL in CLEANINGS_LEFT; a CLEANINGS
    // value given with such a status is accepted and not used.
    QVariant cleanings;
    if (*status == u"Cleaner") {
        bool ok = false;
        // toInt fails on a missing value too, so a cleaner checked in without CLEANINGS is refused
        // just like one with 0 or 1001.
        const int n = cmd.param(s("CLEanings")).toInt(&ok);
        if (!ok || n < 1 || n > 1000)
            return invalidParameter(title, s("CLEANINGS"));
        cleanings = n;
    }
    const QString wait = cmd.param(s("WAITTime"));
    if (!wait.isNull()) {
        bool ok = false;
        const int n = wait.toInt(&ok);
        // WAITTIME may be left out; if given it must be a whole number from 0 to 9999. The value
        // is checked only and changes nothing else.
        if (!ok || n < 0 || n > 9999)
            return invalidParameter(title, wait);
    }
    QStringList volumes;
    if (cmd.words.size() > 3)
        volumes << cmd.words.at(3).toUpper();
    else if (search.isNull() || choice("No=N", search))
        return missingParameter(title);
    volumes << rangeVolumes(cmd.param(s("VOLRange")));
    for (const QString &v : volumes)
        placeVolume(env, lib, v, *status, cleanings);
    return startedAs(title);
}

// UPDATE LIBVOLUME: "stat=Cleaner" names the status a cleaner cartridge already has, so that
// its owner can be changed with the status it shows; it stays a cleaner with its cleanings left.
// A cartridge becomes a cleaner only by being checked in as one.
IspResult updateLibvolume(CommandEnv &env, const ParsedCommand &cmd)
{
    // The pointer is dereferenced without a test, so this command relies on LIBVolume being in the
    // table of object types.
    const ObjectType &type = *findType(s("LIBVolume"));
    // Any other status, or none, is left to the generic update; only the cleaner case needs the
    // special handling below.
    if (!choice("CLEaner=Cleaner", cmd.param(s("STATus"))))
        return updateObject(env, cmd, type);
    const QString title = s("UPDATE LIBVOLUME");
    if (!env.system)
        return noAuthority(title);
    const QString lib = cmd.words.value(2), vol = cmd.words.value(3);
    if (lib.isEmpty() || vol.isEmpty())
        return missingParameter(title);
    QList<QVariantList> rows;
    env.db.query(s("SELECT STATUS FROM LIBVOLUMES WHERE LIBRARY_NAME=? AND VOLUME_NAME=?"), {lib, vol},
                 &rows);
    if (rows.isEmpty())
        return noMatch(title);
    // A volume that is not a cleaner now cannot be made one here, so the status value itself is
    // named as invalid.
    if (rows.first().value(0).toString() != u"Cleaner")
        return invalidParameter(title, cmd.param(s("STATus")));
    // Works on a copy without STATUS, so that the generic update sees only what is really to
    // change, for instance the owner.
    ParsedCommand rest = cmd;
    rest.params.removeIf(
        [](const QPair<QString, QString> &p) { return abbrevMatches(s("STATus"), p.first); });
    // STATUS was the only parameter and the volume already has it, so success is answered without
    // writing a row.
    if (rest.params.isEmpty())
        return message(rc::ok, QStringLiteral("ANR8445I Volume %1 in library %2 updated.").arg(vol, lib));
    return updateObject(env, rest, type);
}

IspResult labelLibvolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("LABEL LIBVOLUME");
    if (!env.system)
        return noAuthority(title);
    QString lib;
    if (auto err = libraryWord(env, cmd, title, &lib))
        return *err;
    QString bad;
    if (!takesOnly(cmd, "SEARCH,VOLRange,VOLList,LABELSource,CHECKIN,OVERWRITE,WAITTime,DEVType", &bad))
        return invalidParameter(title, bad);
    for (const auto &[keyword, value] : cmd.params) {
        // Picks the list of values for keywords that have a fixed one; null means the value is not
        // checked here. SEARCH takes no "No" in this command, unlike at check-in, so further down
        // its mere presence stands for a search.
        const char *values = abbrevMatches(s("SEARCH"), keyword)        ? "Yes=Y,Bulk=B"
                             : abbrevMatches(s("LABELSource"), keyword) ? "Barcode=B,Prompt=P"
                             : abbrevMatches(s("CHECKIN"), keyword)     ? "PRIvate=Private,SCRatch=Scratch"
                             : abbrevMatches(s("OVERWRITE"), keyword)   ? "Yes=Y,No=N"
                                                                        : nullptr;
        if (values && !choice(values, value))
            return invalidParameter(title, value);
    }
    // Only SCSI and VTL libraries read labels from a barcode or ask for them.
    if (!cmd.param(s("LABELSource")).isNull() &&
        !has(env, s("SELECT 1 FROM LIBRARIES WHERE LIBRARY_NAME=? AND LIBRARY_TYPE IN ('SCSI','VTL')"),
             {lib}))
        return invalidParameter(title, s("LABELSOURCE"));
    QStringList volumes;
    if (cmd.words.size() > 3)
        volumes << cmd.words.at(3).toUpper();
    else if (cmd.param(s("SEARCH")).isNull())
        return missingParameter(title);
    volumes << rangeVolumes(cmd.param(s("VOLRange")));
    // Volumes enter the library only when CHECKIN is given, since the choice is empty for a
    // missing parameter. Cleaner is no possible value here, so no cleanings count is passed on.
    if (const std::optional<QString> status =
            choice("PRIvate=Private,SCRatch=Scratch", cmd.param(s("CHECKIN"))))
        for (const QString &v : volumes)
            placeVolume(env, lib, v, *status, QVariant());
    return startedAs(title);
}

// Checks the command as far as it can and answers that a process started; it changes no table. The
// storage pool has to exist, but the volume word only has to be there and is not looked up.
IspResult moveMedia(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("MOVE MEDIA");
    if (!env.system)
        return noAuthority(title);
    const QString vol = cmd.words.value(2);
    if (vol.isEmpty())
        return missingParameter(title);
    QString bad;
    if (!takesOnly(cmd,
                   "STGpool,Days,WHERESTate,WHERESTATUs,ACCess,OVFLOcation,REMove,CMd,CMDFilename,APPend,"
                   "CHECKLabel,CAP",
                   &bad))
        return invalidParameter(title, bad);
    const QString pool = cmd.param(s("STGpool"));
    if (pool.isNull())
        return missingParameter(title);
    if (!has(env, s("SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME=?"), {pool.toUpper()}))
        return message(
            rc::notFound,
            QStringLiteral("ANR2103E %1: Storage pool %2 is not defined.").arg(title, pool.toUpper()));
    for (const auto &[keyword, value] : cmd.params) {
        // Keywords without a fixed list of values, such as DAYS, CAP or OVFLOCATION, give null and
        // pass with whatever value they carry.
        const char *values = abbrevMatches(s("WHERESTate"), keyword) ? "MOUNTABLEInlib=I,MOUNTABLENotinlib=N"
                             : abbrevMatches(s("WHERESTATUs"), keyword) ? "FULl=F,FILling=L,EMPty=E"
                             : abbrevMatches(s("ACCess"), keyword)      ? "READWrite=W,READOnly=R"
                             : abbrevMatches(s("REMove"), keyword)      ? "Yes=Y,No=N,Bulk=B,Untileej=U"
                             : abbrevMatches(s("APPend"), keyword)      ? "Yes=Y,No=N"
                             : abbrevMatches(s("CHECKLabel"), keyword)  ? "Yes=Y,No=N"
                                                                        : nullptr;
        if (values && !choice(values, value))
            return invalidParameter(title, value);
    }
    return startedAs(title);
}

// ---- data movers ------------------------------------------------------------------------------

struct MoverParam
{
    // An empty column name marks a parameter that is accepted but not stored.
    const char *keyword, *column, *values; // values: "" any text, "#" a port number
};

// A new parameter that is stored as text needs only a row here; moverSets does the checking and
// the mapping to a column. The column must exist in DATAMOVERS, as its name goes straight into the
// SQL.
const MoverParam kMoverParams[] = {
    {"Type", "TYPE", "NAS=NAS,NASCLUSTER=NASCLUSTER,NASVSERVER=NASVSERVER"},
    {"HLAddress", "HL_ADDRESS", ""},
    {"LLAddress", "LL_ADDRESS", "#"},
    {"USERid", "USER_NAME", ""},
    {"PASsword", "", ""},
    {"ONLine", "ONLINE", "Yes=Yes,No=No"},
    {"DATAFormat", "DATA_FORMAT", "NETAPPDump=NETAPPDUMP,CELERRADump=CELERRADUMP,NDMPDump=NDMPDUMP"},
};

// Turns the parameters into columns and values by way of kMoverParams. *password is written only
// when PASSWORD is given, so the caller sets it to false beforehand; the password text itself is
// not passed on.
std::optional<IspResult> moverSets(const ParsedCommand &cmd, const QString &title, QStringList *cols,
                                   QVariantList *vals, bool *password)
{
    for (const auto &[keyword, value] : cmd.params) {
        const MoverParam *found = nullptr;
        // The loop does not stop at a match, so if two rows matched the same keyword the later one
        // would count.
        for (const MoverParam &p : kMoverParams)
            if (abbrevMatches(QLatin1String(p.keyword), keyword))
                found = &p;
        if (!found)
            return invalidParameter(title, keyword);
        QString v = value;
        const QLatin1String values(found->values);
        if (values == u"#") {
            bool ok = false;
            const int port = value.toInt(&ok);
            // The port must be a whole number from 1 to 32767: 10000 passes, 0 and 40000 are
            // refused. What is stored is the text as typed, not the number.
            if (!ok || port < 1 || port > 32767)
                return invalidParameter(title, value);
        } else if (!values.isEmpty()) {
            const std::optional<QString> c = choice(found->values, value);
            if (!c)
                return invalidParameter(title, value);
            v = *c;
        }
        // Reached for PASSWORD, whose column name is empty. Only whether it has a value is noted;
        // an empty password therefore counts as none.
        if (!*found->column) {
            *password = !value.isEmpty();
            continue;
        }
        *cols << QLatin1String(found->column);
        *vals << v;
    }
    return std::nullopt;
}

// Adds a data mover. Parameters are checked before the name, so a command with a wrong value for
// an existing mover is answered with the wrong value.
IspResult defineDatamover(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DEFINE DATAMOVER");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty() || cmd.words.size() > 3)
        return missingParameter(title);
    QStringList cols;
    QVariantList vals;
    bool password = false;
    if (auto err = moverSets(cmd, title, &cols, &vals, &password))
        return *err;
    // A NAS file server is reached with its address, a user and that user's password.
    if (!cols.contains(s("TYPE")) || !cols.contains(s("HL_ADDRESS")) || !cols.contains(s("USER_NAME")) ||
        !password)
        return missingParameter(title);
    if (has(env, s("SELECT 1 FROM DATAMOVERS WHERE MOVER_NAME=?"), {name}))
        return message(rc::exists,
                       QStringLiteral("ANR2147E %1: Data mover %2 is already defined.").arg(title, name));
    // Fills in what the command left out. With only type, address, user and password given, the
    // row gets LL_ADDRESS 10000, ONLINE Yes and DATA_FORMAT NETAPPDUMP; a column the command set
    // keeps its value.
    for (const auto &[col, dflt] :
         {std::pair{"LL_ADDRESS", "10000"}, {"ONLINE", "Yes"}, {"DATA_FORMAT", "NETAPPDUMP"}})
        if (!cols.contains(QLatin1String(col))) {
            cols << QLatin1String(col);
            vals << QLatin1String(dflt);
        }
    cols << s("MOVER_NAME");
    vals << name;
    return insertRow(env, "DATAMOVERS", cols, vals, title,
                     QStringLiteral("ANR1720I Data mover %1 defined.").arg(name));
}

IspResult updateDatamover(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("UPDATE DATAMOVER");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty() || cmd.words.size() > 3)
        return missingParameter(title);
    QStringList cols;
    QVariantList vals;
    bool password = false;
    if (auto err = moverSets(cmd, title, &cols, &vals, &password))
        return *err;
    // Type and data format are fixed once the mover is defined. moverSets knows both keywords, so
    // a wrong value for them is reported first, and a valid one is refused here by keyword.
    if (cols.contains(s("TYPE")) || cols.contains(s("DATA_FORMAT")))
        return invalidParameter(title, cols.contains(s("TYPE")) ? s("TYPE") : s("DATAFORMAT"));
    // A password alone is a valid update though it yields no column, so it has to be counted
    // separately.
    if (cols.isEmpty() && !password)
        return missingParameter(title);
    if (!has(env, s("SELECT 1 FROM DATAMOVERS WHERE MOVER_NAME=?"), {name}))
        return message(rc::notFound,
                       QStringLiteral("ANR2151E %1: Data mover %2 is not defined.").arg(title, name));
    // Only the password was given. Nothing is stored for it, and updateRows cannot build a
    // statement without columns, so success is answered directly.
    if (cols.isEmpty())
        return message(rc::ok, QStringLiteral("ANR1721I Data mover %1 updated.").arg(name));
    return updateRows(env, "DATAMOVERS", cols, vals, s("MOVER_NAME=?"), {name}, title,
                      QStringLiteral("ANR1721I Data mover %1 updated.").arg(name));
}

IspResult deleteDatamover(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DELETE DATAMOVER");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    if (!cmd.params.isEmpty())
        return invalidParameter(title, cmd.params.first().first);
    if (!has(env, s("SELECT 1 FROM DATAMOVERS WHERE MOVER_NAME=?"), {name}))
        return message(rc::notFound,
                       QStringLiteral("ANR2151E %1: Data mover %2 is not defined.").arg(title, name));
    // A mover that is still the source of a path is kept, so its paths have to be deleted first;
    // in the demo NASMOVER1 has two. The source type is compared as well, so a server of the same
    // name does not stand in the way.
    if (has(env, s("SELECT 1 FROM PATHS WHERE SOURCE_NAME=? AND SOURCE_TYPE='DATAMOVER'"), {name}))
        return message(rc::error,
                       QStringLiteral("ANR1726E %1: Data mover %2 has paths defined and cannot be deleted.")
                           .arg(title, name));
    env.db.query(s("DELETE FROM DATAMOVERS WHERE MOVER_NAME=?"), {name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1722I Data mover %1 deleted.").arg(name));
}

} // namespace

void genLibvolPathDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error,
                       int volumes)
{
    QList<QVariantList> rows;
    // SQLite refuses to add a column that already exists, so the table is asked for it first and
    // altered only when the column is missing.
    db.query(s("SELECT 1 FROM pragma_table_info('PATHS') WHERE name='DIRECTORY'"), {}, &rows);
    if (rows.isEmpty())
        db.exec(s("ALTER TABLE PATHS ADD COLUMN DIRECTORY VARCHAR(256)"));
    db.exec(
        s("CREATE TABLE IF NOT EXISTS SAN (DEVICE_TYPE VARCHAR(16), VENDOR VARCHAR(16), PRODUCT VARCHAR(32), "
          "SERIAL VARCHAR(64), DEVICE VARCHAR(64), IS_DATAMOVER VARCHAR(8), NODE_WWN VARCHAR(32), "
          "PORT_WWN VARCHAR(32), LUN INTEGER, SCSI_PORT INTEGER, SCSI_BUS INTEGER, SCSI_TARGET INTEGER)"));
    // CREATE TABLE IF NOT EXISTS keeps an existing table with its rows; emptying it prevents the
    // demo devices from piling up when the data is generated again.
    db.exec(s("DELETE FROM SAN"));
    const QString when = ispTimestamp(anchor.addDays(-20));
    // Paths from the data mover to ACSLIB and its drive, from the storage agent written in lower
    // case to the VTL drive, and the directory of the FILE drive.
    struct DemoPath
    {
        // An empty text has a meaning when the row is written: an empty source becomes the name of
        // this server, an empty library or directory becomes NULL.
        const char *source, *srctype, *dest, *desttype, *library, *device, *directory;
    };
    const DemoPath paths[] = {
        {"NASMOVER1", "DATAMOVER", "ACSLIB", "LIBRARY", "", "mc0", ""},
        {"NASMOVER1", "DATAMOVER", "ACSDRV01", "DRIVE", "ACSLIB", "rst0l", ""},
        {"sta1", "SERVER", "VTLDRV01", "DRIVE", "VTLLIB", "/dev/rmt30", ""},
        {"", "SERVER", "FILEDRV01", "DRIVE", "FILELIB", "FILE", "/tsmfile/filelib"},
        {"", "SERVER", "FILELIB", "LIBRARY", "", "FILE", ""},
    };
    // Carries the first failure through the rest of the function: each later step looks at it and
    // does nothing once it is false. The caller learns of the failure from *error, which run()
    // fills.
    bool ok = true;
    for (const DemoPath &p : paths) {
        if (!ok)
            break;
        ok = run(db,
                 s("INSERT INTO PATHS "
                   "(SOURCE_NAME,SOURCE_TYPE,DESTINATION_NAME,DESTINATION_TYPE,LIBRARY_NAME,DEVICE,"
                   "DIRECTORY,ONLINE,LAST_UPDATE_BY,LAST_UPDATE) VALUES (?,?,?,?,?,?,?,'YES','ADMIN',?)"),
                 {*p.source ? s(p.source) : facts.name, s(p.srctype), s(p.dest), s(p.desttype),
                  *p.library ? QVariant(s(p.library)) : QVariant(), s(p.device),
                  *p.directory ? QVariant(s(p.directory)) : QVariant(), when},
                 error);
    }
    // A second data mover, and the SAN devices the server sees.
    ok = ok &&
         run(db,
             s("INSERT INTO DATAMOVERS (MOVER_NAME,TYPE,HL_ADDRESS,LL_ADDRESS,USER_NAME,DATA_FORMAT,ONLINE) "
               "VALUES ('NASCLUS1','NASCLUSTER','nascl.example.net','10000','ndmpadm','NDMPDUMP','No')"),
             {}, error);
    struct DemoSan
    {
        const char *type, *vendor, *product, *serial, *device, *mover;
        int lun, port, bus, target;
    };
    const DemoSan san[] = {
        {"LIBRARY", "IBM", "3573-TL", "00L4U78A1234", "/dev/smc0", "No", 0, 0, 0, 1},
        {"DRIVE", "IBM", "ULT3580-TD8", "10WT012345", "/dev/rmt0", "No", 0, 0, 0, 2},
        {"DRIVE", "IBM", "ULT3580-TD8", "10WT012346", "/dev/rmt1", "No", 1, 0, 0, 3},
        {"DATAMOVER", "NETAPP", "FAS2750", "7012345678", "", "Yes", 0, 1, 0, 0},
    };
    int n = 0;
    for (const DemoSan &d : san) {
        if (!ok)
            break;
        ++n;
        // The INSERT names no columns, so the twelve values must follow the order of the CREATE
        // TABLE above. The running number n goes into the two WWNs: the first device gets
        // 50:05:07:63:00:01:00:00 for the node and 50:05:07:63:00:01:00:01 for the port.
        ok = run(db, s("INSERT INTO SAN VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {s(d.type), s(d.vendor), s(d.product), s(d.serial),
                  *d.device ? QVariant(s(d.device)) : QVariant(), s(d.mover),
                  QStringLiteral("50:05:07:63:00:%1:00:00").arg(n, 2, 10, QLatin1Char('0')),
                  QStringLiteral("50:05:07:63:00:%1:00:01").arg(n, 2, 10, QLatin1Char('0')), d.lun, d.port,
                  d.bus, d.target},
                 error);
    }
    // Library volumes of LIB2, which this server shares: private ones owned by the library client
    // REMOTE1, by this server and by the storage agent, scratch tapes of an older media type and
    // a cleaner with cleanings left.
    const int count = volumes > 0 ? volumes : 8;
    const char *const statuses[] = {"Private", "Private", "Scratch", "Private",
                                    "Scratch", "Private", "Scratch"};
    // Starts at 1 and stops before count, which leaves one place for the cleaner added below: the
    // default of 8 gives seven tapes and one cleaner.
    for (int i = 1; ok && i < count; ++i) {
        const QString status = QLatin1String(statuses[i % 7]);
        const bool lto7 = i % 3 == 0;
        // Status repeats every seven tapes and every third tape is an LTO-7. For i = 3 that makes
        // B00003L7, Private, owned by STA1, last used for DbBackup, in element 5003. For i = 5 it
        // is B00005L8, owned by this server with use Data. Scratch tapes have neither owner nor
        // last use.
        ok = run(db,
                 s("INSERT INTO LIBVOLUMES (LIBRARY_NAME,VOLUME_NAME,STATUS,OWNER,LAST_USE,HOME_ELEMENT,"
                   "CLEANINGS_LEFT,DEVTYPE,MEDIATYPE) VALUES ('LIB2',?,?,?,?,?,NULL,'LTO',?)"),
                 {QStringLiteral("B%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(lto7 ? s("L7") : s("L8")),
                  status, status == u"Private" ? QVariant(i == 1 ? s("REMOTE1") : i % 4 == 1 ? facts.name : s("STA1")) : QVariant(),
                  status == u"Private" ? QVariant(i % 4 == 1 ? s("Data") : s("DbBackup")) : QVariant(),
                  5000 + i, lto7 ? s("LTO-7") : s("LTO-8")},
                 error);
    }
    ok =
        ok &&
        run(db,
            s("INSERT INTO LIBVOLUMES (LIBRARY_NAME,VOLUME_NAME,STATUS,OWNER,LAST_USE,HOME_ELEMENT,"
              "CLEANINGS_LEFT,DEVTYPE,MEDIATYPE) VALUES ('LIB2','CLN002L1','Cleaner',NULL,NULL,5999,12,'LTO',"
              "'LTO-CLEAN')"),
            {}, error);
}

// Ties the handlers, which are visible only within this source, to their command words. UPDATE
// LIBVOLUME is registered here although a generic update exists, because updateLibvolume has to
// see the command first and passes on what it does not handle itself.
void addLibvolPathCommands(CommandTable &t)
{
    const QString def = s("DEFine"), upd = s("UPDate"), del = s("DELete");
    t.add(def, s("PATH"), definePath);
    t.add(upd, s("PATH"), updatePath);
    t.add(del, s("PATH"), deletePath);
    t.add(def, s("DATAMover"), defineDatamover);
    t.add(upd, s("DATAMover"), updateDatamover);
    t.add(del, s("DATAMover"), deleteDatamover);
    t.add(upd, s("LIBVolume"), updateLibvolume);
    t.add(s("CHECKIn"), s("LIBVolume"), checkinLibvolume);
    t.add(s("LABEl"), s("LIBVolume"), labelLibvolume);
    t.add(s("MOVe"), s("MEDia"), moveMedia);
}

} // namespace sim
