/*
 * Answers the administrative commands on libraries and drives from the simulated server's
 * database, and seeds that database with demo libraries, drives and paths. A handler checks system
 * authority, takes its names from the command words, lets paramSets check the options against a
 * keyword table, and writes through insertRow or updateRows. Columns and values travel as two
 * parallel lists whose order must match the question marks in the SQL. Audit, clean and library
 * action validate and answer without changing a row. genLibraryDemo adds columns that define and
 * update write, such as ACS_ID, so it must run before those commands.
 */
#include "isplibraries.h"

#include "ispdb.h"

#include <QRegularExpression>

#include <atomic>
#include <optional>

namespace sim {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// ---- schema -----------------------------------------------------------------------------------

const char *const kAddedColumns[][2] = {
    {"LIBRARIES", "ACS_ID VARCHAR(16)"},
    {"LIBRARIES", "PRIVATE_CATEGORY VARCHAR(16)"},
    {"LIBRARIES", "SCRATCH_CATEGORY VARCHAR(16)"},
    {"LIBRARIES", "WORMSCRATCH_CAT VARCHAR(16)"},
    {"LIBRARIES", "EXTERNAL_MGR VARCHAR(256)"},
    {"LIBRARIES", "PRIMARY_LIB_MGR VARCHAR(64)"},
    {"LIBRARIES", "LIBRARY_SERIAL VARCHAR(64)"},
    {"LIBRARIES", "OBEYMOUNTRETENTION VARCHAR(8)"},
    {"LIBRARIES", "MEDIATYPE VARCHAR(16)"},
    {"DRIVES", "ACS_DRIVE_ID VARCHAR(32)"},
    {"DRIVES", "WWN VARCHAR(32)"},
};

// Must run before any statement that names one of these columns, which is why genLibraryDemo calls
// it first.
void addColumns(IspDb &db)
{
    for (const auto &c : kAddedColumns)
        db.addColumn(QLatin1String(c[0]), QLatin1String(c[1]));
}

// Keeps the first failure: an error text already present is not overwritten, so after a chain of
// calls the caller sees what broke first. The error pointer may be null.
bool run(IspDb &db, const QString &sql, const QVariantList &args, QString *error)
{
    QString e;
    if (db.query(sql, args, nullptr, &e))
        return true;
    if (error && error->isEmpty())
        *error = e;
    return false;
}

// ---- parameters -------------------------------------------------------------------------------

// A keyword the command takes, the column it sets and the values it takes: "" any text,
// "#lo-hi" a whole number in range, otherwise "Abbrev=STORED" choices at ","; a number range may
// be followed by "|" and choices.
struct Param
{
    // An empty column is used where a value is only checked and not stored, as in
    // performLibaction.
    const char *keyword, *column, *values;
};

// The stored form is upper case whatever the administrator typed; later comparisons such as the
// one with 'NO' in updateDrive rely on that.
const char *const kYes = "Yes=YES,No=NO";

// The column names go into SQL text as they stand, so each must exist in LIBRARIES. The ranges
// without a "|" part take numbers only.
const Param kLibraryParams[] = {
    {"LIBType", "LIBRARY_TYPE",
     "MANUAL=MANUAL,SCSI=SCSI,349X=349X,EXTernal=EXTERNAL,ACSLS=ACSLS,RSM=RSM,VTL=VTL,SHAREd=SHARED,"
     "FILE=FILE,ZOSmedia=ZOSMEDIA"},
    {"SHAREd", "SHARED", kYes},
    {"AUTOLabel", "AUTOLABEL", "Yes=YES,No=NO,OVERWRITE=OVERWRITE"},
    {"RESETDrives", "RESETDRIVES", kYes},
    {"RELABELSCRatch", "RELABELSCRATCH", kYes},
    {"SCRATCHCATegory", "SCRATCH_CATEGORY", "#1-65279"},
    {"PRIVATECATegory", "PRIVATE_CATEGORY", "#1-65279"},
    {"WORMSCRatchcategory", "WORMSCRATCH_CAT", "#1-65279"},
    {"ACSID", "ACS_ID", "#0-126"},
    {"MEDIAType", "MEDIATYPE", ""},
    {"SERial", "LIBRARY_SERIAL", ""},
    {"WWN", "WWN", ""},
    {"PRIMarylibmanager", "PRIMARY_LIB_MGR", ""},
    {"LANFree", "LANFREE", kYes},
    {"OBEYMOUNTRetention", "OBEYMOUNTRETENTION", kYes},
    {"EXTERNALManager", "EXTERNAL_MGR", ""},
};

// "AUTODetect=" has nothing after the equals sign, so that choice stores NULL in ELEMENT until a
// number is given. CLEAN_FREQ takes either a count or one of two words, and both are stored as
// text.
const Param kDriveParams[] = {
    {"ONLine", "ONLINE", kYes},       {"ELEMent", "ELEMENT", "#1-65535|AUTODetect="},
    {"SERial", "DRIVE_SERIAL", ""},   {"WWN", "WWN", ""},
    {"ACSDRVid", "ACS_DRIVE_ID", ""}, {"CLEANFREQuency", "CLEAN_FREQ", "#1-9999|NONE=NONE,ASNEEDED=ASNEEDED"},
};

// The value stored for the text; nothing when the parameter does not take it.
std::optional<QVariant> paramValue(const Param &p, const QString &text)
{
    // The result has three outcomes: nullopt means refused, a null QVariant means accepted and
    // stored as NULL, and anything else is the value. Callers must test the optional first, not
    // the variant.
    const QString v = text.trimmed();
    QString values = QLatin1String(p.values);
    // Free text that is blank after trimming becomes NULL, so an update with an empty value clears
    // the column.
    if (values.isEmpty())
        return v.isEmpty() ? QVariant() : QVariant(v);
    if (values.startsWith(u'#')) {
        // For "#1-65535|AUTODetect=" this yields "1-65535", and the bounds are then cut at the
        // first "-". A negative lower bound can therefore not be written in the table.
        const QString range = values.section(u'|', 0, 0).mid(1);
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        // Both bounds are included. With "#0-126", 0 and 126 pass and 127 does not. The value
        // keeps its typed text after trimming, so "007" is stored as "007".
        if (ok && n >= range.section(u'-', 0, 0).toLongLong() && n <= range.section(u'-', 1).toLongLong())
            return QVariant(v);
        // A value that is not a number in range may still be a word: for
        // "#1-9999|NONE=NONE,ASNEEDED=ASNEEDED" the text NONE is tried against the choices here.
        // Without a "|" nothing remains, the loop below does not run and the value is refused.
        values = values.section(u'|', 1);
    }
    // Choices are tried in table order and the first match wins. An empty text matches none of
    // them, so a keyword with choices needs a value.
    for (const QString &pair : values.split(u',', Qt::SkipEmptyParts))
        if (!v.isEmpty() && abbrevMatches(pair.section(u'=', 0, 0), v)) {
            const QString stored = pair.section(u'=', 1);
            return stored.isEmpty() ? QVariant() : QVariant(stored);
        }
    return std::nullopt;
}

// Only the presence of a row counts, so callers select a constant 1 instead of real columns.
bool exists(CommandEnv &env, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    env.db.query(sql, args, &rows);
    return !rows.isEmpty();
}

bool libraryExists(CommandEnv &env, const QString &lib)
{
    return exists(env, s("SELECT 1 FROM LIBRARIES WHERE LIBRARY_NAME=?"), {lib});
}

// A drive is identified by library and drive name together; the same drive name may appear in two
// libraries.
bool driveExists(CommandEnv &env, const QString &lib, const QString &drive)
{
    return exists(env, s("SELECT 1 FROM DRIVES WHERE LIBRARY_NAME=? AND DRIVE_NAME=?"), {lib, drive});
}

// Accepts upper case only, so callers convert the name first. One to 30 characters pass; an empty
// name does not. Only the define commands need this, since the others look up a name that must
// already exist.
bool validName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9_.\\-+&$#@]{1,30}$"));
    return re.match(name).hasMatch();
}

// The columns and values of the parameters; an error result for an unknown keyword or a value
// the keyword does not take.
template <size_t N>
std::optional<IspResult> paramSets(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                   const Param (&table)[N], QStringList *cols, QVariantList *args)
{
    // Returns nullopt when every option was accepted. On an error the lists may already hold
    // earlier options, so the caller must return the error and not use them.
    for (const auto &[keyword, value] : cmd.params) {
        const Param *found = nullptr;
        // The search does not stop at a match, so the last matching entry wins. A new keyword must
        // not share an accepted abbreviation with another in the same table.
        for (const Param &p : table)
            if (abbrevMatches(QLatin1String(p.keyword), keyword))
                found = &p;
        if (!found)
            return invalidParameter(title, keyword);
        const std::optional<QVariant> v = paramValue(*found, value);
        // The answer names the bad value, or the keyword when the value is empty and there would
        // be nothing to show.
        if (!v)
            return invalidParameter(title, value.isEmpty() ? keyword : value);
        // A shared library's manager is one of the server's server definitions.
        if (QLatin1String(found->column) == u"PRIMARY_LIB_MGR" && !v->isNull() &&
            !exists(env, s("SELECT 1 FROM SERVERS WHERE SERVER_NAME=?"), {v->toString().toUpper()}))
            return message(
                rc::notFound,
                QStringLiteral("ANR1366E %1: Server %2 is not defined.").arg(title, v->toString().toUpper()));
        // One column and one value are added per option, null values included, so that an index in
        // cols is valid in args. defineLibrary and the drive commands look values up that way.
        cols->append(QLatin1String(found->column));
        // The manager is stored in upper case, the same form that was looked up in SERVERS above;
        // other values are stored as paramValue returned them.
        args->append(QLatin1String(found->column) == u"PRIMARY_LIB_MGR" && !v->isNull()
                         ? QVariant(v->toString().toUpper())
                         : *v);
    }
    return std::nullopt;
}

// Both texts are filled in by one arg call, so a percent sequence inside the database error is not
// taken for a placeholder.
IspResult dbError(const QString &title, const QString &error)
{
    return message(rc::error,
                   QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
}

// Inserts one row of the columns and values; the answer ok on success.
IspResult insertRow(CommandEnv &env, const char *table, const QStringList &cols, const QVariantList &args,
                    const QString &title, const QString &ok)
{
    // One mark per column: for the columns ONLINE and ELEMENT the statement ends in
    // "(ONLINE,ELEMENT) VALUES (?,?)". Table and column names become part of the SQL text and must
    // come from constants; what the administrator typed goes through args.
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << s("?");
    QString error;
    if (!env.db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QLatin1String(table), cols.join(u','), marks.join(u',')),
                      args, nullptr, &error))
        return dbError(title, error);
    return message(rc::ok, ok);
}

// Updates the rows of where (its values last in args) with the SET clauses; the answer ok on
// success.
IspResult updateRows(CommandEnv &env, const char *table, const QStringList &sets, const char *where,
                     const QVariantList &args, const QString &title, const QString &ok)
{
    // Marks are bound from left to right, so args holds the SET values first and the WHERE values
    // after them. Matching no row is not reported as an error here, which is why callers check
    // existence beforehand.
    QString error;
    if (!env.db.query(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(QLatin1String(table), sets.join(u','), QLatin1String(where)),
                      args, nullptr, &error))
        return dbError(title, error);
    return message(rc::ok, ok);
}

// Keeps the order of cols, so the values collected by paramSets fit the clauses without
// rearranging. ONLINE and ELEMENT give "ONLINE=?" and "ELEMENT=?".
QStringList setClauses(const QStringList &cols)
{
    QStringList sets;
    for (const QString &c : cols)
        sets << c + s("=?");
    return sets;
}

// Process number for the next background answer, so the first audit reports 700 and the second
// 701. It is atomic so that commands running at the same time get different numbers, and it starts
// again with the program.
std::atomic<int> g_process{700};

// ---- libraries --------------------------------------------------------------------------------

IspResult defineLibrary(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DEFINE LIBRARY");
    // Authority is tested before anything else, so an administrator without it gets the same
    // answer whether or not the library exists. The other handlers keep this order.
    if (!env.system)
        return noAuthority(title);
    // Words 0 and 1 are the verb and the object, so the name is word 2. value() gives an empty
    // string when the word is absent, which then counts as missing.
    const QString lib = cmd.words.value(2).toUpper();
    if (lib.isEmpty() || cmd.words.size() > 3)
        return missingParameter(title);
    if (!validName(lib))
        return invalidParameter(title, lib);
    QStringList cols;
    QVariantList args;
    // Options are checked before the duplicate test, so a wrong option on an existing library is
    // reported as a wrong option.
    if (auto err = paramSets(env, cmd, title, kLibraryParams, &cols, &args))
        return *err;
    if (libraryExists(env, lib))
        return message(rc::exists,
                       QStringLiteral("ANR8404E %1: Library %2 is already defined.").arg(title, lib));
    // The library type defaults to MANUAL; a shared library needs its manager.
    const qsizetype type = cols.indexOf(s("LIBRARY_TYPE"));
    if (type < 0) {
        cols << s("LIBRARY_TYPE");
        args << s("MANUAL");
    }
    // The index was taken before the default was added, so a negative one means the type is now
    // the last value. With no options args holds just MANUAL, and index 1 - 1 = 0 finds it.
    const QString libtype = args.at(type < 0 ? args.size() - 1 : type).toString();
    if (libtype == u"SHARED" && !cols.contains(s("PRIMARY_LIB_MGR")))
        return missingParameter(title);
    // An ACSLS library is refused unless the command gives ACSID.
    if (libtype == u"ACSLS" && !cols.contains(s("ACS_ID")))
        return missingParameter(title);
    // Fills only what the command left out, so an explicit SHAREd or LANFree keeps its value and
    // no column appears twice because of a default.
    for (const char *c : {"SHARED", "LANFREE"})
        if (!cols.contains(QLatin1String(c))) {
            cols << QLatin1String(c);
            args << s("NO");
        }
    // The three columns and the three values below must stay in the same order.
    cols << s("LIBRARY_NAME") << s("CHG_TIME") << s("CHG_ADMIN");
    args << lib << ispTimestamp(env.now) << env.admin;
    return insertRow(env, "LIBRARIES", cols, args, title,
                     QStringLiteral("ANR8400I Library %1 defined.").arg(lib));
}

IspResult updateLibrary(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("UPDATE LIBRARY");
    if (!env.system)
        return noAuthority(title);
    const QString lib = cmd.words.value(2).toUpper();
    if (lib.isEmpty() || cmd.words.size() > 3)
        return missingParameter(title);
    QStringList cols;
    QVariantList args;
    if (auto err = paramSets(env, cmd, title, kLibraryParams, &cols, &args))
        return *err;
    // An update without options is refused instead of changing only the time stamp and
    // administrator.
    if (cols.isEmpty())
        return missingParameter(title);
    if (!libraryExists(env, lib))
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, lib));
    QStringList sets = setClauses(cols);
    sets << s("CHG_TIME=?") << s("CHG_ADMIN=?");
    // The library name comes last because its mark is in the WHERE clause, after the marks for
    // CHG_TIME and CHG_ADMIN.
    args << ispTimestamp(env.now) << env.admin << lib;
    return updateRows(env, "LIBRARIES", sets, "LIBRARY_NAME=?", args, title,
                      QStringLiteral("ANR8400I Library %1 updated.").arg(lib));
}

IspResult deleteLibrary(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DELETE LIBRARY");
    if (!env.system)
        return noAuthority(title);
    const QString lib = cmd.words.value(2).toUpper();
    if (lib.isEmpty())
        return missingParameter(title);
    // Delete takes no options; the first one given is named in the answer.
    if (!cmd.params.isEmpty())
        return invalidParameter(title, cmd.params.first().first);
    if (!libraryExists(env, lib))
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, lib));
    // As the server does: the drives go first.
    if (exists(env, s("SELECT 1 FROM DRIVES WHERE LIBRARY_NAME=?"), {lib}))
        return message(rc::error,
                       QStringLiteral("ANR8414E %1: Library %2 is currently in use.").arg(title, lib));
    env.db.query(s("DELETE FROM LIBRARIES WHERE LIBRARY_NAME=?"), {lib}, nullptr);
    // Removes paths leading to the library itself, so none is left for a deleted name. Paths to
    // its drives go with the drives in deleteDrive, which had to come first.
    env.db.query(s("DELETE FROM PATHS WHERE DESTINATION_NAME=? AND DESTINATION_TYPE='LIBRARY'"), {lib},
                 nullptr);
    return message(rc::ok, QStringLiteral("ANR8410I Library %1 deleted.").arg(lib));
}

// No audit runs and no row changes: the handler checks its input and answers with a fresh process
// number.
IspResult auditLibrary(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("AUDIT LIBRARY");
    if (!env.system)
        return noAuthority(title);
    const QString lib = cmd.words.value(2).toUpper();
    if (lib.isEmpty())
        return missingParameter(title);
    for (const auto &[keyword, value] : cmd.params) {
        if (!abbrevMatches(s("CHECKLabel"), keyword) && !abbrevMatches(s("REFRESHstate"), keyword))
            return invalidParameter(title, keyword);
        // Both keywords share one list of choices, and the result is used only to tell accepted
        // from refused. An empty value is refused, because choices need text.
        if (!paramValue({"", "", "Yes=YES,No=NO,Barcode=BARCODE"}, value))
            return invalidParameter(title, value);
    }
    if (!libraryExists(env, lib))
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, lib));
    return message(
        rc::ok,
        QStringLiteral("ANR0984I Process %1 for AUDIT LIBRARY started in the BACKGROUND.").arg(g_process++));
}

// Checks the command and reports completion without defining or deleting drives or paths.
IspResult performLibaction(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("PERFORM LIBACTION");
    if (!env.system)
        return noAuthority(title);
    const QString lib = cmd.words.value(2).toUpper();
    if (lib.isEmpty())
        return missingParameter(title);
    // The columns are empty because nothing is stored; keyword and values alone drive the check.
    static const Param params[] = {{"ACTion", "", "Define=DEFINE,Delete=DELETE"},
                                   {"SOURce", "", ""},
                                   {"PREView", "", kYes},
                                   {"DEVIce", "", ""},
                                   {"PREFix", "", ""}};
    for (const auto &[keyword, value] : cmd.params) {
        const Param *found = nullptr;
        for (const Param &p : params)
            if (abbrevMatches(QLatin1String(p.keyword), keyword))
                found = &p;
        if (!found)
            return invalidParameter(title, keyword);
        if (!paramValue(*found, value))
            return invalidParameter(title, value);
    }
    // Tested after the loop, so an unknown keyword or a bad value is reported before a missing
    // ACTion.
    if (cmd.param(s("ACTion")).isNull())
        return missingParameter(title);
    if (!libraryExists(env, lib))
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, lib));
    return message(rc::ok,
                   QStringLiteral("ANR2017I %1: Library action for library %2 completed.").arg(title, lib));
}

// ---- drives -----------------------------------------------------------------------------------

// The library and drive words of a drive command; an error result when one is missing or unknown.
std::optional<IspResult> driveWords(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                    QString *lib, QString *drive, bool mustExist)
{
    *lib = cmd.words.value(2).toUpper();
    *drive = cmd.words.value(3).toUpper();
    // Four words are verb, object, library and drive; a fifth is refused with the same answer as a
    // missing one.
    if (lib->isEmpty() || drive->isEmpty() || cmd.words.size() > 4)
        return missingParameter(title);
    if (!libraryExists(env, *lib))
        return message(rc::notFound,
                       QStringLiteral("ANR8418E %1: Library %2 is not defined.").arg(title, *lib));
    // Only defineDrive passes false, as its drive must not exist yet; it makes the opposite test
    // itself.
    if (mustExist && !driveExists(env, *lib, *drive))
        return message(
            rc::notFound,
            QStringLiteral("ANR8412E %1: Drive %2 is not defined in library %3.").arg(title, *drive, *lib));
    return std::nullopt;
}

IspResult defineDrive(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DEFINE DRIVE");
    if (!env.system)
        return noAuthority(title);
    QString lib, drive;
    if (auto err = driveWords(env, cmd, title, &lib, &drive, false))
        return *err;
    if (!validName(drive))
        return invalidParameter(title, drive);
    QStringList cols;
    QVariantList args;
    if (auto err = paramSets(env, cmd, title, kDriveParams, &cols, &args))
        return *err;
    if (driveExists(env, lib, drive))
        return message(
            rc::exists,
            QStringLiteral("ANR8409E %1: Drive %2 is already defined in library %3.").arg(title, drive, lib));
    // The default is added before the lookup below, so the column is certain to be found.
    if (!cols.contains(s("ONLINE"))) {
        cols << s("ONLINE");
        args << s("YES");
    }
    const QString online = args.at(cols.indexOf(s("ONLINE"))).toString();
    // These columns are not options, so they cannot clash with those from paramSets. A drive
    // defined by command gets the type LTO.
    cols << s("LIBRARY_NAME") << s("DRIVE_NAME") << s("DEVICE_TYPE") << s("DRIVE_STATE")
         << s("LAST_UPDATE_BY") << s("LAST_UPDATE");
    // The state follows ONLINE: YES gives UNKNOWN, as nothing has yet reported what the drive
    // holds, and NO gives UNAVAILABLE.
    args << lib << drive << s("LTO") << (online == u"YES" ? s("UNKNOWN") : s("UNAVAILABLE")) << env.admin
         << ispTimestamp(env.now);
    return insertRow(env, "DRIVES", cols, args, title,
                     QStringLiteral("ANR8404I Drive %1 defined in library %2.").arg(drive, lib));
}

IspResult updateDrive(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("UPDATE DRIVE");
    if (!env.system)
        return noAuthority(title);
    QString lib, drive;
    if (auto err = driveWords(env, cmd, title, &lib, &drive, true))
        return *err;
    QStringList cols;
    QVariantList args;
    if (auto err = paramSets(env, cmd, title, kDriveParams, &cols, &args))
        return *err;
    if (cols.isEmpty())
        return missingParameter(title);
    QStringList sets = setClauses(cols);
    const qsizetype online = cols.indexOf(s("ONLINE"));
    // DRIVE_STATE is recalculated only when the command sets ONLINE; changing a serial number, for
    // example, leaves the state alone.
    if (online >= 0) {
        // An offline drive is unavailable; one set online is empty or keeps its tape.
        sets << s("DRIVE_STATE=CASE WHEN ?='NO' THEN 'UNAVAILABLE' WHEN VOLUME_NAME IS NOT NULL AND "
                  "VOLUME_NAME<>'' THEN 'LOADED' ELSE 'EMPTY' END");
        // The CASE has a mark of its own, so the online value is bound twice. For ONLINE=NO alone,
        // args ends up as NO, NO, administrator, time, library, drive, matching the six marks of
        // the statement.
        args << args.at(online);
    }
    sets << s("LAST_UPDATE_BY=?") << s("LAST_UPDATE=?");
    // Must follow the extra online value above, since the marks for LAST_UPDATE_BY and LAST_UPDATE
    // come after the CASE.
    args << env.admin << ispTimestamp(env.now) << lib << drive;
    return updateRows(env, "DRIVES", sets, "LIBRARY_NAME=? AND DRIVE_NAME=?", args, title,
                      QStringLiteral("ANR8467I Drive %1 updated in library %2.").arg(drive, lib));
}

IspResult deleteDrive(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("DELETE DRIVE");
    if (!env.system)
        return noAuthority(title);
    QString lib, drive;
    if (auto err = driveWords(env, cmd, title, &lib, &drive, true))
        return *err;
    if (!cmd.params.isEmpty())
        return invalidParameter(title, cmd.params.first().first);
    // A drive holding a tape is in use.
    if (exists(env,
               s("SELECT 1 FROM DRIVES WHERE LIBRARY_NAME=? AND DRIVE_NAME=? AND VOLUME_NAME IS NOT NULL AND "
                 "VOLUME_NAME<>''"),
               {lib, drive}))
        return message(rc::error, QStringLiteral("ANR8420E %1: Drive %2 in library %3 is currently in use.")
                                      .arg(title, drive, lib));
    env.db.query(s("DELETE FROM DRIVES WHERE LIBRARY_NAME=? AND DRIVE_NAME=?"), {lib, drive}, nullptr);
    // Paths are matched by library and drive name, so a drive of the same name in another library
    // keeps its paths.
    env.db.query(s("DELETE FROM PATHS WHERE LIBRARY_NAME=? AND DESTINATION_NAME=?"), {lib, drive}, nullptr);
    return message(rc::ok, QStringLiteral("ANR8412I Drive %1 deleted from library %2.").arg(drive, lib));
}

// Confirms the request only; the drive's row and state stay as they are.
IspResult cleanDrive(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("CLEAN DRIVE");
    if (!env.system)
        return noAuthority(title);
    QString lib, drive;
    if (auto err = driveWords(env, cmd, title, &lib, &drive, true))
        return *err;
    if (!cmd.params.isEmpty())
        return invalidParameter(title, cmd.params.first().first);
    return message(
        rc::ok, QStringLiteral("ANR8913I Drive %1 in library %2 is scheduled for cleaning.").arg(drive, lib));
}

// ---- demo -------------------------------------------------------------------------------------

struct DemoLibrary
{
    // Empty strings in the fields from acsid on are stored as NULL by text(); the first four
    // fields are stored as written.
    const char *name, *type, *shared, *lanfree, *acsid, *privcat, *scrcat, *wormcat, *extmgr;
};

// One library of each type the demo lacked; EXTLAN is used LAN-free, EXTLIB is not.
const DemoLibrary kLibraries[] = {
    {"VTLLIB", "VTL", "NO", "NO", "", "", "", "", ""},
    {"LIB3494", "349X", "NO", "NO", "", "300", "301", "302", ""},
    {"ACSLIB", "ACSLS", "NO", "NO", "1", "", "", "", ""},
    {"EXTLAN", "EXTERNAL", "NO", "YES", "", "", "", "", "/opt/extmgr/bin/libmgr"},
    {"EXTLIB", "EXTERNAL", "NO", "NO", "", "", "", "", "/opt/extmgr/bin/libmgr"},
    {"FILELIB", "FILE", "YES", "NO", "", "", "", "", ""},
    {"MANLIB", "MANUAL", "NO", "NO", "", "", "", "", ""},
};

struct DemoDrive
{
    const char *library, *drive, *devtype;
    // Zero means no element address and is stored as NULL.
    int element;
    const char *acsid, *cleanfreq;
    const char *source; // the path's source: "" the server itself, "-" none
    const char *device;
};

// Online drives in the new libraries: one whose only path comes from the storage agent STA1,
// a FILE drive without a path.
const DemoDrive kDrives[] = {
    {"VTLLIB", "VTLDRV01", "LTO", 300, "", "NONE", "", "/dev/rmt20"},
    {"ACSLIB", "ACSDRV01", "LTO", 0, "0,0,1,0", "ASNEEDED", "", "/dev/rmt21"},
    {"MANLIB", "MANDRV01", "LTO", 0, "", "NONE", "STA1", "/dev/rmt5"},
    {"FILELIB", "FILEDRV01", "FILE", 0, "", "NONE", "-", ""},
};

// Turns an empty string into NULL, unlike s(), which would store an empty text. Use it for
// optional columns.
QVariant text(const char *t)
{
    return *t ? QVariant(QString::fromLatin1(t)) : QVariant();
}

} // namespace

// The order matters: columns first, then the adjustment of rows already there, then the new
// libraries, drives and paths. After the first failure the remaining steps are skipped and error
// keeps its text.
void genLibraryDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    addColumns(db);
    const QString when = ispTimestamp(anchor.addDays(-60));
    // Runs before the inserts, so it touches only libraries that already exist. The first
    // statement copies values into the added columns, and the second then replaces the manager of
    // shared libraries, so swapping them would lose REMOTE1.
    bool ok =
        run(db,
            s("UPDATE LIBRARIES SET LIBRARY_SERIAL=SERIAL, PRIMARY_LIB_MGR=PRIMARY_LIB_MANAGER, "
              "LANFREE=upper(COALESCE(LANFREE,'NO')), OBEYMOUNTRETENTION='NO'"),
            {}, error) &&
        run(db, s("UPDATE LIBRARIES SET PRIMARY_LIB_MGR='REMOTE1' WHERE LIBRARY_TYPE='SHARED'"), {}, error);
    for (const DemoLibrary &l : kLibraries) {
        if (!ok)
            break;
        // OBEYMOUNTRETENTION is YES for the two EXTERNAL libraries and NO for the rest.
        ok = run(db,
                 s("INSERT INTO LIBRARIES (LIBRARY_NAME,LIBRARY_TYPE,SHARED,LANFREE,ACS_ID,PRIVATE_CATEGORY,"
                   "SCRATCH_CATEGORY,WORMSCRATCH_CAT,EXTERNAL_MGR,OBEYMOUNTRETENTION,AUTOLABEL,CHG_TIME,"
                   "CHG_ADMIN) VALUES (?,?,?,?,?,?,?,?,?,?,'YES',?,'ADMIN')"),
                 {s(l.name), s(l.type), s(l.shared), s(l.lanfree), text(l.acsid), text(l.privcat),
                  text(l.scrcat), text(l.wormcat), text(l.extmgr),
                  QLatin1String(l.type) == u"EXTERNAL" ? s("YES") : s("NO"), when},
                 error);
    }
    // Counts only drives that get a serial number. VTLDRV01, ACSDRV01 and MANDRV01 receive
    // 10WT900001 to 10WT900003; the FILE drive gets NULL and uses up no number.
    int serial = 0;
    for (const DemoDrive &d : kDrives) {
        if (!ok)
            break;
        ok = run(db,
                 s("INSERT INTO DRIVES "
                   "(LIBRARY_NAME,DRIVE_NAME,DEVICE_TYPE,ONLINE,ELEMENT,DRIVE_STATE,ACS_DRIVE_ID,"
                   "CLEAN_FREQ,DRIVE_SERIAL,LAST_UPDATE_BY,LAST_UPDATE) VALUES (?,?,?,'YES',?,'EMPTY',?,?,?,"
                   "'ADMIN',?)"),
                 {s(d.library), s(d.drive), s(d.devtype), d.element ? QVariant(d.element) : QVariant(),
                  text(d.acsid), s(d.cleanfreq),
                  QLatin1String(d.devtype) == u"FILE"
                      ? QVariant()
                      : QVariant(QStringLiteral("10WT9%1").arg(++serial, 5, 10, QLatin1Char('0'))),
                  when},
                 error);
        // A path is added only once its drive was inserted. An empty source means the server's own
        // name from facts, so VTLDRV01 is reached from the server, MANDRV01 from STA1, and
        // FILEDRV01 gets no path.
        if (ok && QLatin1String(d.source) != u"-")
            ok = run(
                db,
                s("INSERT INTO PATHS (SOURCE_NAME,SOURCE_TYPE,DESTINATION_NAME,DESTINATION_TYPE,LIBRARY_NAME,"
                  "DEVICE,ONLINE,LAST_UPDATE_BY,LAST_UPDATE) VALUES "
                  "(?,'SERVER',?,'DRIVE',?,?,'YES','ADMIN',?)"),
                {*d.source ? s(d.source) : facts.name, s(d.drive), s(d.library), s(d.device), when}, error);
    }
}

// The handlers read their names from word 2 onwards, so they fit only commands made of one verb
// word and one object word, as registered here.
void addLibraryCommands(CommandTable &t)
{
    const QString def = s("DEFine"), upd = s("UPDate"), del = s("DELete");
    t.add(def, s("LIBRary"), defineLibrary);
    t.add(upd, s("LIBRary"), updateLibrary);
    t.add(del, s("LIBRary"), deleteLibrary);
    t.add(def, s("DRive"), defineDrive);
    t.add(upd, s("DRive"), updateDrive);
    t.add(del, s("DRive"), deleteDrive);
    t.add(s("AUDit"), s("LIBRary"), auditLibrary);
    t.add(s("CLEAN"), s("DRive"), cleanDrive);
    t.add(s("PERForm"), s("LIBACTion"), performLibaction);
}

} // namespace sim
