/*
 * Translates a select written in ISP's SQL dialect into SQLite's, runs it for reading only and
 * returns text cells or an ANR message with a return code. The text is cut into tokens, passes
 * over the token list replace ISP constructs with calls to SQL functions, and the joined result
 * goes to SQLite. Those functions must already be registered on the same connection, and they take
 * the current time from the SqlContext given at registration. SQLite's complaints come back in
 * ISP's wording. No lock is taken here, so the caller must keep other threads off the connection
 * while a select runs.
 */
#include "ispsql.h"

#include "ispdb.h"
#include "platform/tdatetime.h"
#include "selectlimit.h"

#include "wire/clock.h"
#include "wire/protocol.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace sim {

namespace {

// ---- Tokens ---------------------------------------------------------------------------------

enum class Tok { Space, Word, Number, String, QuotedIdent, Punct };

// A piece of the SQL text with its kind. The tokenizer keeps the text exactly as written, blanks
// and quotes included, so joining all tokens gives back the same statement. After a rewrite a Word
// may hold a whole function call.
struct Token
{
    Tok kind;
    QString text;
};

// Digits are missing here because they can only follow: X1 is one word, while 1X splits into the
// number 1 and the word X.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

// Scans once from left to right. Each token runs from i up to j, and j starts at i + 1, so every
// turn consumes at least one character and the loop ends on any input. A quote that is never
// closed runs to the end of the text. For a<=1 the tokens are a, <= and 1.
QList<Token> tokenize(const QString &sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        qsizetype j = i + 1;
        Tok kind = Tok::Punct;
        if (c.isSpace()) {
            while (j < n && sql.at(j).isSpace())
                ++j;
            kind = Tok::Space;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays part of the literal.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            // The rewriting passes match Word and Punct tokens, so a literal such as '24 hours' is
            // not taken for a duration and keeps its text.
            kind = c == u'\'' ? Tok::String : Tok::QuotedIdent;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            // A leading dot counts only when a digit follows. That makes .5 one number, while the
            // dot in a.b stays punctuation, which primaryStart() relies on to find qualified
            // names.
            while (j < n && (sql.at(j).isDigit() || sql.at(j) == u'.'))
                ++j;
            kind = Tok::Number;
        } else if (isWordStart(c)) {
            while (j < n && (isWordStart(sql.at(j)) || sql.at(j).isDigit()))
                ++j;
            kind = Tok::Word;
        } else if (j < n) {
            const QString two = sql.mid(i, 2);
            if (two == u"||" || two == u"<>" || two == u"<=" || two == u">=" || two == u"!=")
                j = i + 2;
        }
        out.append({kind, sql.mid(i, j - i)});
        i = j;
    }
    return out;
}

// Covers from up to, but not including, to; a negative to means the end of the list. Callers that
// hold the index of a last token pass it plus one.
QString join(const QList<Token> &tokens, qsizetype from = 0, qsizetype to = -1)
{
    QString out;
    if (to < 0)
        to = tokens.size();
    for (qsizetype i = from; i < to; ++i)
        out += tokens.at(i).text;
    return out;
}

// Ignores case and accepts unquoted words only, so the string 'date' and the quoted name "date" do
// not match the keyword.
bool isWord(const Token &t, const char *word)
{
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token &t, const char *p)
{
    return t.kind == Tok::Punct && t.text == QLatin1String(p);
}

// Index of the next (or previous) token that is not blank, or -1.
qsizetype nextSolid(const QList<Token> &t, qsizetype i)
{
    for (++i; i < t.size(); ++i)
        if (t.at(i).kind != Tok::Space)
            return i;
    return -1;
}

// Searches strictly before i, as nextSolid() searches strictly after it, so the token at i itself
// is not returned and passing the result back in moves on by one solid token.
qsizetype prevSolid(const QList<Token> &t, qsizetype i)
{
    for (--i; i >= 0; --i)
        if (t.at(i).kind != Tok::Space)
            return i;
    return -1;
}

// The index of the bracket that closes (or opens) the one at i, or -1.
qsizetype matchForward(const QList<Token> &t, qsizetype i)
{
    // The depth returns to 0 only at the partner of the bracket at i. In (a(b)c) it goes 1, 2, 1,
    // 0, so the inner closing bracket is passed over. Brackets inside a string belong to its token
    // and do not count.
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (isPunct(t.at(i), "("))
            ++depth;
        else if (isPunct(t.at(i), ")") && --depth == 0)
            return i;
    }
    return -1;
}

// The same count from right to left: closing brackets raise the depth and opening ones lower it.
// The token at i must be the closing bracket.
qsizetype matchBackward(const QList<Token> &t, qsizetype i)
{
    int depth = 0;
    for (; i >= 0; --i) {
        if (isPunct(t.at(i), ")"))
            ++depth;
        else if (isPunct(t.at(i), "(") && --depth == 0)
            return i;
    }
    return -1;
}

// Both ends belong to the range. The new text goes in as one Word token, however long, so later
// passes see a finished call as a single name and can use it as the left side of a duration.
// Indexes beyond from are stale once this returns.
void replaceRange(QList<Token> &t, qsizetype from, qsizetype to, const QString &text)
{
    t.remove(from, to - from + 1);
    t.insert(from, {Tok::Word, text});
}

// CURRENT TIMESTAMP, CURRENT_DATE and the like.
void rewriteRegisters(QList<Token> &t)
{
    // Each register is matched in two spellings, one word with an underscore or two words with
    // blanks between. Both become a function call, so the time comes from nowOf() and follows the
    // simulated server's clock instead of SQLite's.
    static const struct { const char *name; const char *call; } regs[] = {
        {"timestamp", "isp_now()"}, {"date", "isp_today()"}, {"time", "isp_nowtime()"}};
    for (qsizetype i = 0; i < t.size(); ++i) {
        for (const auto &r : regs) {
            const QString joined = QStringLiteral("current_") + QLatin1String(r.name);
            if (isWord(t.at(i), joined.toLatin1().constData())) {
                replaceRange(t, i, i, QLatin1String(r.call));
                break;
            }
            // CURRENT TIMESTAMP is three tokens and becomes the single isp_now().
            // rewriteDurations() depends on that, because it takes just one primary expression as
            // its left operand.
            if (isWord(t.at(i), "current")) {
                const qsizetype k = nextSolid(t, i);
                // nextSolid() gives -1 or an index above i, so k > 0 means that a token was found.
                if (k > 0 && isWord(t.at(k), r.name)) {
                    replaceRange(t, i, k, QLatin1String(r.call));
                    break;
                }
            }
        }
    }
}

// FETCH FIRST n ROWS ONLY -> LIMIT n.
void rewriteFetchFirst(QList<Token> &t)
{
    // Only a complete clause is replaced; anything else stays as written. FETCH FIRST 10 ROWS ONLY
    // becomes limit 10, and FETCH FIRST ROW ONLY, which has no number, becomes limit 1.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isWord(t.at(i), "fetch"))
            continue;
        qsizetype k = nextSolid(t, i);
        if (k < 0 || !isWord(t.at(k), "first"))
            continue;
        k = nextSolid(t, k);
        QString count = QStringLiteral("1");
        if (k > 0 && t.at(k).kind == Tok::Number) {
            count = t.at(k).text;
            k = nextSolid(t, k);
        }
        if (k < 0 || !(isWord(t.at(k), "rows") || isWord(t.at(k), "row")))
            continue;
        k = nextSolid(t, k);
        if (k < 0 || !isWord(t.at(k), "only"))
            continue;
        replaceRange(t, i, k, QStringLiteral("limit ") + count);
    }
}

// CAST(x AS DECIMAL(p,s)) and friends, where SQLite's affinities would lose ISP's formatting.
void rewriteCasts(QList<Token> &t)
{
    // CAST(size / 1024 AS DECIMAL(10,2)) becomes isp_dec(size / 1024,2), and CAST(name AS CHAR(8))
    // becomes isp_char(name,8). A cast without a closing bracket, without AS or with an unlisted
    // type stays as written.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isWord(t.at(i), "cast"))
            continue;
        const qsizetype open = nextSolid(t, i);
        if (open < 0 || !isPunct(t.at(open), "("))
            continue;
        const qsizetype close = matchForward(t, open);
        if (close < 0)
            continue;
        // The AS at bracket depth one.
        qsizetype as = -1;
        // Counting starts just inside the cast's own bracket, so the AS of a cast nested in the
        // expression lies deeper and is not taken for this one.
        int depth = 0;
        for (qsizetype k = open + 1; k < close; ++k) {
            if (isPunct(t.at(k), "("))
                ++depth;
            else if (isPunct(t.at(k), ")"))
                --depth;
            else if (depth == 0 && isWord(t.at(k), "as"))
                as = k;
        }
        if (as < 0)
            continue;
        const QString expr = join(t, open + 1, as).trimmed();
        const qsizetype typeAt = nextSolid(t, as);
        if (typeAt < 0 || t.at(typeAt).kind != Tok::Word)
            continue;
        const QString type = t.at(typeAt).text.toLower();
        QStringList args;
        const qsizetype argOpen = nextSolid(t, typeAt);
        if (argOpen > 0 && argOpen < close && isPunct(t.at(argOpen), "(")) {
            const qsizetype argClose = matchForward(t, argOpen);
            for (const QString &a : join(t, argOpen + 1, argClose).split(u','))
                args.append(a.trimmed());
        }
        // Decimals use only the second type argument, the scale; DECIMAL(10) has none and gets 0.
        // Expression and argument go through one arg() call, which fills both places in a single
        // pass, so a percent sequence inside the expression is not mistaken for a place.
        QString call;
        if (type == u"decimal" || type == u"dec" || type == u"numeric")
            call = QStringLiteral("isp_dec(%1,%2)").arg(expr, args.value(1, QStringLiteral("0")));
        else if (type == u"char" || type == u"varchar" || type == u"character")
            call = args.isEmpty() ? QStringLiteral("isp_char(%1)").arg(expr)
                                  : QStringLiteral("isp_char(%1,%2)").arg(expr, args.first());
        else if (type == u"integer" || type == u"int" || type == u"bigint" || type == u"smallint")
            call = QStringLiteral("isp_int(%1)").arg(expr);
        else if (type == u"float" || type == u"double" || type == u"real")
            call = QStringLiteral("isp_float(%1)").arg(expr);
        else if (type == u"timestamp")
            call = QStringLiteral("timestamp(%1)").arg(expr);
        else if (type == u"date")
            call = QStringLiteral("date(%1)").arg(expr);
        else if (type == u"time")
            call = QStringLiteral("time(%1)").arg(expr);
        else
            continue;
        replaceRange(t, i, close, call);
    }
}

// Accepts singular and plural in any case: HOURS gives "hour", the spelling fnTsAdd() compares
// with. The unit is written only when the result is true.
bool isDurationUnit(const Token &tok, QString *unit)
{
    if (tok.kind != Tok::Word)
        return false;
    static const char *units[] = {"year", "month", "day", "hour", "minute", "second", "microsecond"};
    QString w = tok.text.toLower();
    if (w.endsWith(u's'))
        w.chop(1);
    for (const char *u : units)
        if (w == QLatin1String(u)) {
            *unit = w;
            return true;
        }
    return false;
}

// The start of the primary expression that ends at index end (a name, literal, function call
// or bracketed expression), or -1.
qsizetype primaryStart(const QList<Token> &t, qsizetype end)
{
    // Takes the -1 that prevSolid() returns at the start of the text, so callers can pass its
    // result on unchecked.
    if (end < 0)
        return -1;
    const Token &tok = t.at(end);
    if (isPunct(tok, ")")) {
        const qsizetype open = matchBackward(t, end);
        if (open < 0)
            return -1;
        // A word belongs to the brackets only when it touches them. For days(x) the expression
        // starts at days, but for where (x) it starts at the bracket, which keeps the keyword out
        // of the rewritten call.
        const qsizetype fn = prevSolid(t, open);
        if (fn >= 0 && t.at(fn).kind == Tok::Word && fn == open - 1)
            return fn;
        return open;
    }
    if (tok.kind == Tok::Word || tok.kind == Tok::QuotedIdent) {
        // Goes back two tokens per dot: for s.t.c from c to t to s. The dots must touch the names
        // on both sides.
        qsizetype start = end;
        // Qualified names: a.b
        while (start >= 2 && isPunct(t.at(start - 1), ".")
               && (t.at(start - 2).kind == Tok::Word || t.at(start - 2).kind == Tok::QuotedIdent))
            start -= 2;
        return start;
    }
    if (tok.kind == Tok::String || tok.kind == Tok::Number)
        return end;
    return -1;
}

// x - 24 hours  ->  isp_tsadd(x, -(24), 'hour'); repeated until no labelled duration is left,
// so chains such as current_timestamp - 1 day - 2 hours work.
void rewriteDurations(QList<Token> &t)
{
    // The leftmost duration is replaced first, and the scan then restarts because the indexes have
    // moved. For x - 1 day - 2 hours the first turn gives isp_tsadd(x, -(1), 'day') - 2 hours, and
    // the second makes that call the first argument of another with -(2), 'hour'. Each replacement
    // removes a unit word, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = 0; i < t.size(); ++i) {
            QString unit;
            if (!isDurationUnit(t.at(i), &unit))
                continue;
            const qsizetype after = nextSolid(t, i);
            if (after > 0 && isPunct(t.at(after), "("))
                continue; // a function such as days(...)
            const qsizetype amountEnd = prevSolid(t, i);
            if (amountEnd < 0)
                continue;
            // The amount must be a number or end in a closing bracket. A column named like a unit,
            // as in select day, has neither before it and is left alone.
            qsizetype amountStart = -1;
            if (t.at(amountEnd).kind == Tok::Number)
                amountStart = amountEnd;
            else if (isPunct(t.at(amountEnd), ")"))
                amountStart = primaryStart(t, amountEnd);
            if (amountStart < 0)
                continue;
            const qsizetype op = prevSolid(t, amountStart);
            if (op < 0 || !(isPunct(t.at(op), "-") || isPunct(t.at(op), "+")))
                continue;
            // Taking one primary expression keeps the rest of the condition outside: in end_time >
            // start_time + 1 day the call covers start_time + 1 day and the comparison stays.
            const qsizetype leftEnd = prevSolid(t, op);
            const qsizetype leftStart = primaryStart(t, leftEnd);
            if (leftStart < 0)
                continue;
            // The brackets make the sign apply to the whole amount: x - (a + b) days passes -(a +
            // b), and x - 24 hours passes -(24).
            QString amount = join(t, amountStart, amountEnd + 1);
            if (!amount.startsWith(u'('))
                amount = u'(' + amount + u')';
            const QString call = QStringLiteral("isp_tsadd(%1, %2%3, '%4')")
                                     .arg(join(t, leftStart, leftEnd + 1),
                                          t.at(op).text == u"-" ? QStringLiteral("-") : QString(),
                                          amount, unit);
            replaceRange(t, leftStart, i, call);
            changed = true;
            break;
        }
    }
}

// hour(end_time - start_time)  ->  hour(isp_tsdiff(end_time, start_time)): the difference of
// two time stamps inside a date-part function is a duration, whose parts the function reads.
void rewriteTimestampDiffs(QList<Token> &t)
{
    static const char *parts[] = {"year", "month", "day", "hour", "minute", "second"};
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).kind != Tok::Word)
            continue;
        // The bracket must follow the name directly. days(...) is not in the list, since it takes
        // a date and counts days instead of reading a part of a duration.
        bool part = false;
        for (const char *p : parts)
            part = part || isWord(t.at(i), p);
        const qsizetype open = nextSolid(t, i);
        if (!part || open != i + 1 || !isPunct(t.at(open), "("))
            continue;
        const qsizetype close = matchForward(t, open);
        if (close < 0)
            continue;
        const qsizetype rightEnd = prevSolid(t, close);
        const qsizetype rightStart = primaryStart(t, rightEnd);
        // A number on either side is arithmetic, not the difference of two time stamps.
        if (rightStart <= open || t.at(rightEnd).kind == Tok::Number)
            continue;
        const qsizetype op = prevSolid(t, rightStart);
        if (op <= open || !isPunct(t.at(op), "-"))
            continue;
        const qsizetype leftEnd = prevSolid(t, op);
        // The left operand must start right after the opening bracket, so the difference fills the
        // whole argument. hour(a - b) is rewritten, but hour(a - b - c) is not, because the
        // operand before the last minus is b.
        if (primaryStart(t, leftEnd) != nextSolid(t, open) || t.at(leftEnd).kind == Tok::Number)
            continue;
        const QString call =
            QStringLiteral("isp_tsdiff(%1, %2)")
                .arg(join(t, nextSolid(t, open), leftEnd + 1), join(t, rightStart, rightEnd + 1));
        replaceRange(t, nextSolid(t, open), rightEnd, call);
    }
}

// ---- Functions ------------------------------------------------------------------------------

QString argText(sqlite3_value *v)
{
    // NULL becomes a null string, which readTimestamp() turns into an invalid time. Functions that
    // must answer NULL for NULL without reading a time test the type themselves, since NULL and
    // empty text look alike after this call.
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    // The bytes live only until this function returns, so SQLITE_TRANSIENT is needed to make
    // SQLite take its own copy.
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Reads the timestamp forms ISP accepts: "YYYY-MM-DD HH:MM:SS(.ffffff)", "YYYY-MM-DD-HH.MM.SS",
// "YYYY-MM-DD", "MM/DD/YYYY".
QDateTime readTimestamp(const QString &in, bool *dateOnly = nullptr)
{
    const QString s = in.trimmed();
    if (dateOnly)
        *dateOnly = false;
    // Overwriting the three separators lets 2024-01-02-03.04.05 and 2024-01-02 03:04:05 parse with
    // one pattern. Text of this shape with an impossible date or time gives an invalid result and
    // does not fall through to the date forms.
    if (s.size() >= 19 && s.at(4) == u'-' && s.at(7) == u'-') {
        QString norm = s.left(19);
        norm[10] = u' ';
        norm[13] = u':';
        norm[16] = u':';
        QDateTime dt = QDateTime::fromString(norm, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Up to three fraction digits are used, padded on the right: .5 counts as 500 ms and
        // .123456 as 123 ms.
        if (dt.isValid() && s.size() > 20 && s.at(19) == u'.')
            dt = dt.addMSecs(s.mid(20, 3).leftJustified(3, u'0').toInt());
        return dt;
    }
    // Only the first ten characters are read, so 2024-01-02 03:04, too short for the form above,
    // counts as a plain date at midnight.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("MM/dd/yyyy"));
    if (d.isValid() && dateOnly)
        *dateOnly = true;
    return d.isValid() ? plat::localdatetime(d, QTime(0, 0)) : QDateTime();
}

QDateTime argTimestamp(sqlite3_value *v, bool *dateOnly = nullptr)
{
    return readTimestamp(argText(v), dateOnly);
}

SqlContext *context(sqlite3_context *ctx)
{
    return static_cast<SqlContext *>(sqlite3_user_data(ctx));
}

// A valid time in the context fixes the clock for all functions here; otherwise korv::clock() is
// asked again at each call.
QDateTime nowOf(sqlite3_context *ctx)
{
    const SqlContext *c = context(ctx);
    return (c && c->now.isValid()) ? c->now : korv::clock().now();
}

void fnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, ispTimestamp(nowOf(ctx)));
}

void fnToday(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, nowOf(ctx).date().toString(QStringLiteral("yyyy-MM-dd")));
}

void fnNowTime(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, nowOf(ctx).time().toString(QStringLiteral("HH:mm:ss")));
}

// Carries out the calls that rewriteDurations() builds. Months and years follow the calendar and
// clip the day: 2024-01-31 plus 1 month gives 2024-02-29. A first argument that is NULL or
// unreadable gives NULL.
void fnTsAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool dateOnly = false;
    const QDateTime dt = argTimestamp(argv[0], &dateOnly);
    if (!dt.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 n = sqlite3_value_int64(argv[1]);
    const QString unit = argText(argv[2]);
    // An unlisted unit leaves the time unchanged. QDateTime holds whole milliseconds, so
    // microseconds are divided by 1000 and the remainder is dropped: 1500 adds 1 ms.
    QDateTime r = dt;
    if (unit == u"year") r = dt.addYears(int(n));
    else if (unit == u"month") r = dt.addMonths(int(n));
    else if (unit == u"day") r = dt.addDays(n);
    else if (unit == u"hour") r = dt.addSecs(n * 3600);
    else if (unit == u"minute") r = dt.addSecs(n * 60);
    else if (unit == u"second") r = dt.addSecs(n);
    else if (unit == u"microsecond") r = dt.addMSecs(n / 1000);
    // A plain date moved by whole days, months or years stays a plain date: 2024-03-01 minus 1 day
    // gives 2024-02-29. Moved by a smaller unit it becomes a time stamp counted from midnight.
    if (dateOnly && (unit == u"year" || unit == u"month" || unit == u"day"))
        resultText(ctx, r.date().toString(QStringLiteral("yyyy-MM-dd")));
    else
        resultText(ctx, ispTimestamp(r));
}

// The duration from the second time stamp to the first as the number yyyymmddhhmmss: whole
// days above 0 count as days (a month's length is not a fixed count of days), negative
// differences give a negative number.
void fnTsDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime a = argTimestamp(argv[0]);
    const QDateTime b = argTimestamp(argv[1]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // secsTo() counts from b to a, so the sign is that of a - b.
    const qint64 secs = b.secsTo(a);
    const qint64 s = qAbs(secs);
    // Each unit gets two decimal digits. A difference of 93784 seconds is 1 day, 2 hours, 3
    // minutes and 4 seconds: 1000000 + 20000 + 300 + 4 = 1020304.
    const qint64 v = s / 86400 * 1000000 + s % 86400 / 3600 * 10000 + s % 3600 / 60 * 100 + s % 60;
    sqlite3_result_int64(ctx, secs < 0 ? -v : v);
}

// DAYS: 1 for 0001-01-01.
void fnDays(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime dt = argTimestamp(argv[0]);
    if (!dt.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // The time of day is ignored, so days(a) - days(b) counts calendar days. 0001-02-01 gives 31 +
    // 1 = 32.
    sqlite3_result_int64(ctx, QDate(1, 1, 1).daysTo(dt.date()) + 1);
}

// One body serves all date-part functions, with Part fixed at registration: 0 to 5 run from year
// to second, 6 is the day of the week and 7 the day of the year.
template <int Part> void fnPart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A duration (yyyymmddhhmmss, from isp_tsdiff or arithmetic) gives its own parts.
    const int type = sqlite3_value_type(argv[0]);
    // A number is a duration, text is a point in time. For 1020304 the day is 1020304 / 1000000 =
    // 1, the hour 102 % 100 = 2, the minute 3 and the second 4; a negative duration gives negative
    // parts. Day of week and day of year do not exist in a duration, so they skip this branch.
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && Part <= 5) {
        const qint64 d = sqlite3_value_int64(argv[0]);
        const qint64 sign = d < 0 ? -1 : 1;
        const qint64 v = qAbs(d);
        static constexpr qint64 div[] = {10000000000LL, 100000000LL, 1000000, 10000, 100, 1};
        sqlite3_result_int64(ctx, sign * (Part == 0 ? v / div[0] : v / div[Part] % 100));
        return;
    }
    const QDateTime dt = argTimestamp(argv[0]);
    if (!dt.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    int v = 0;
    switch (Part) {
    case 0: v = dt.date().year(); break;
    case 1: v = dt.date().month(); break;
    case 2: v = dt.date().day(); break;
    case 3: v = dt.time().hour(); break;
    case 4: v = dt.time().minute(); break;
    case 5: v = dt.time().second(); break;
    // Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    case 6: v = dt.date().dayOfWeek() % 7 + 1; break; // 1 = Sunday
    case 7: v = dt.date().dayOfYear(); break;
    }
    sqlite3_result_int(ctx, v);
}

void fnDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime dt = argTimestamp(argv[0]);
    if (dt.isValid())
        resultText(ctx, dt.date().toString(QStringLiteral("yyyy-MM-dd")));
    else
        sqlite3_result_null(ctx);
}

void fnTime(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime dt = argTimestamp(argv[0]);
    if (dt.isValid())
        resultText(ctx, dt.time().toString(QStringLiteral("HH:mm:ss")));
    else
        sqlite3_result_null(ctx);
}

// With two arguments the date comes from the first and the time from the second. A second argument
// that is not HH:mm:ss leaves the time of the first in place.
void fnTimestamp(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime dt = argTimestamp(argv[0]);
    if (dt.isValid() && argc > 1) {
        const QTime t = QTime::fromString(argText(argv[1]).trimmed().left(8), QStringLiteral("HH:mm:ss"));
        if (t.isValid())
            dt.setTime(t);
    }
    if (dt.isValid())
        resultText(ctx, ispTimestamp(dt));
    else
        sqlite3_result_null(ctx);
}

// Returns text so that trailing zeros survive: 1.5 with scale 2 gives 1.50. The scale is held
// between 0 and 12.
QString formatDecimal(double v, int scale)
{
    return QString::number(v, 'f', qBound(0, scale, 12));
}

// isp_dec(x, scale): CAST(x AS DECIMAL(p, scale)) as ISP prints it.
void fnDec(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL has to be tested first, because sqlite3_value_double() reads it as 0.0 and it would
    // print as a number.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, formatDecimal(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
}

void fnDecimal(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The second argument, the precision, has no effect. Without a third the scale is 0, so
    // decimal(12.7) gives 13.
    const int scale = argc >= 3 ? sqlite3_value_int(argv[2]) : 0;
    resultText(ctx, formatDecimal(sqlite3_value_double(argv[0]), scale));
}

void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = argText(argv[0]);
    // The length cuts the text but does not pad it. A second argument that is negative or not an
    // integer leaves the text whole.
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const int len = sqlite3_value_int(argv[1]);
        if (len >= 0)
            s = s.left(len);
    }
    resultText(ctx, s);
}

// Converts through double, so text such as '12.7' works too, and the fraction is cut towards zero:
// 12.7 gives 12 and -12.7 gives -12.
void fnInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, qint64(sqlite3_value_double(argv[0])));
}

void fnFloat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // QString::left() returns the whole text for a negative count, so the count is raised to 0 and
    // the result is empty instead.
    resultText(ctx, argText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, argText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}

// Uses Qt's case mapping, which also covers letters outside ASCII; SQLite's built-in upper() by
// default does not.
void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(argv[0]).toLower());
}

// NULL counts as empty text here, whereas the || operator gives NULL when either side is NULL.
void fnConcat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultText(ctx, argText(argv[0]) + argText(argv[1]));
}

// A divisor of 0 gives NULL. Otherwise the result takes the sign of the first argument: mod(-7, 3)
// is -1.
void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qint64 b = sqlite3_value_int64(argv[1]);
    if (b == 0)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) % b);
}

// LOCATE(needle, haystack [, start]) and POSSTR(haystack, needle): 1-based, 0 when absent.
void fnLocate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A start below 1 counts as 1. For locate('b', 'abcb', 3) the search begins at index 2, finds
    // index 3 and returns 4; when nothing is found, -1 + 1 gives 0.
    const int start = argc > 2 ? qMax(1, sqlite3_value_int(argv[2])) : 1;
    sqlite3_result_int64(ctx, argText(argv[1]).indexOf(argText(argv[0]), start - 1) + 1);
}

void fnPosstr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int64(ctx, argText(argv[0]).indexOf(argText(argv[1])) + 1);
}

// Returns the first argument that is not NULL with its type kept, as COALESCE does.
void fnValue(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    sqlite3_result_null(ctx);
}

// ---- Running a select -----------------------------------------------------------------------

// Only reading, and never the simulator's own tables.
int authorizer(void *, int action, const char *a, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return (a && qstrnicmp(a, "SIM_", 4) == 0) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Gives the text after the first start up to the next end, or the whole rest when end does not
// follow. Without start the result is empty.
QString between(const QString &s, const QString &start, const QString &end)
{
    const qsizetype a = s.indexOf(start);
    if (a < 0)
        return QString();
    const qsizetype b = s.indexOf(end, a + start.size());
    return b < 0 ? s.mid(a + start.size()) : s.mid(a + start.size(), b - a - start.size());
}

// SQLite's complaint in ISP's words.
QString ispSqlMessage(const QString &sqliteMessage, const QString &firstWord)
{
    QString token;
    // The numbers passed to mid() are the lengths of the matched prefixes and must change with
    // them. A denied table, reported as access to SIM_X.COL is prohibited, gives SIM_X and the
    // same message as a table that does not exist.
    if (sqliteMessage.startsWith(u"no such table: ") || sqliteMessage.contains(u"prohibited")) {
        token = sqliteMessage.startsWith(u"no such table: ")
                    ? sqliteMessage.mid(15)
                    : between(sqliteMessage, QStringLiteral("access to "), QStringLiteral("."));
        return QStringLiteral("ANR2905E Unexpected SQL identifier token - '%1'.").arg(token.toUpper());
    }
    if (sqliteMessage.startsWith(u"no such column: ")) {
        token = sqliteMessage.mid(16);
        return QStringLiteral("ANR2940E The reference '%1' is an unknown SQL column name.").arg(token.toUpper());
    }
    if (sqliteMessage.startsWith(u"no such function: ")) {
        token = sqliteMessage.mid(18);
        return QStringLiteral("ANR2921E The SQL function '%1' is not defined.").arg(token.toUpper());
    }
    // A syntax error quotes the word where parsing stopped, so near "FORM" names FORM. Messages
    // without such a word, the empty one included, name the statement's first word.
    token = between(sqliteMessage, QStringLiteral("near \""), QStringLiteral("\""));
    if (token.isEmpty())
        token = firstWord;
    return QStringLiteral("ANR2904E Unexpected SQL key word token - '%1'.").arg(token.toUpper());
}

// A cell in ISP's output form: DECIMAL columns with their scale, timestamps as stored.
QString cellText(sqlite3_stmt *st, int col)
{
    // The type must be read before the text, because sqlite3_column_text() may convert the value
    // and the type is then no longer defined.
    const int type = sqlite3_column_type(st, col);
    if (type == SQLITE_NULL)
        return QString();
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // SQLite knows a declared type only for a result column that comes from a table column.
        // For a computed expression it is null and the scale stays -1.
        const char *decl = sqlite3_column_decltype(st, col);
        int scale = -1;
        if (decl && qstrnicmp(decl, "DECIMAL(", 8) == 0) {
            const char *comma = strchr(decl, ',');
            scale = comma ? atoi(comma + 1) : 0;
        }
        // SQLite stores 5.0 in a DECIMAL column as the integer 5, so integers need the scale too:
        // with DECIMAL(10,2) the cell reads 5.00. Without a DECIMAL type integers print bare and
        // floating values with two decimals.
        if (type == SQLITE_INTEGER && scale <= 0)
            return QString::number(sqlite3_column_int64(st, col));
        return formatDecimal(sqlite3_column_double(st, col), scale < 0 ? 2 : scale);
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                             sqlite3_column_bytes(st, col));
}

} // namespace

// Must run on a connection before runIspSelect() uses it. The context is not owned: each call
// reads it through the stored pointer, so it has to outlive the registrations, and a new time in
// it counts from the next call. On the first failure the result is false and the functions
// registered so far remain.
bool registerIspFunctions(sqlite3 *db, SqlContext *ctx)
{
    struct Fn { const char *name; int args; void (*fn)(sqlite3_context *, int, sqlite3_value **); bool deterministic; };
    // Each accepted argument count needs its own row; -1 accepts any count. With one argument,
    // date and time replace SQLite's own functions. The three clock functions must not be marked
    // deterministic, since their answer changes between calls and SQLite may reuse deterministic
    // results.
    const Fn fns[] = {
        {"isp_now", 0, fnNow, false},
        {"isp_today", 0, fnToday, false},
        {"isp_nowtime", 0, fnNowTime, false},
        {"isp_tsadd", 3, fnTsAdd, true},
        {"isp_tsdiff", 2, fnTsDiff, true},
        {"days", 1, fnDays, true},
        {"year", 1, fnPart<0>, true},
        {"month", 1, fnPart<1>, true},
        {"day", 1, fnPart<2>, true},
        {"hour", 1, fnPart<3>, true},
        {"minute", 1, fnPart<4>, true},
        {"second", 1, fnPart<5>, true},
        {"dayofweek", 1, fnPart<6>, true},
        {"dayofyear", 1, fnPart<7>, true},
        {"date", 1, fnDate, true},
        {"time", 1, fnTime, true},
        {"timestamp", 1, fnTimestamp, true},
        {"timestamp", 2, fnTimestamp, true},
        {"isp_dec", 2, fnDec, true},
        {"decimal", 1, fnDecimal, true},
        {"decimal", 2, fnDecimal, true},
        {"decimal", 3, fnDecimal, true},
        {"dec", 3, fnDecimal, true},
        {"isp_char", 1, fnChar, true},
        {"isp_char", 2, fnChar, true},
        {"char", 1, fnChar, true},
        {"char", 2, fnChar, true},
        {"varchar", 1, fnChar, true},
        {"varchar", 2, fnChar, true},
        {"isp_int", 1, fnInt, true},
        {"integer", 1, fnInt, true},
        {"int", 1, fnInt, true},
        {"bigint", 1, fnInt, true},
        {"isp_float", 1, fnFloat, true},
        {"float", 1, fnFloat, true},
        {"double", 1, fnFloat, true},
        {"left", 2, fnLeft, true},
        {"right", 2, fnRight, true},
        {"ucase", 1, fnUpper, true},
        {"lcase", 1, fnLower, true},
        {"concat", 2, fnConcat, true},
        {"mod", 2, fnMod, true},
        {"locate", 2, fnLocate, true},
        {"locate", 3, fnLocate, true},
        {"posstr", 2, fnPosstr, true},
        {"value", -1, fnValue, true},
    };
    for (const Fn &f : fns) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(db, f.name, f.args, flags, ctx, f.fn, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

QString rewriteIspSql(const QString &text)
{
    QList<Token> t = tokenize(text);
    // A trailing semicolon is accepted and dropped.
    while (!t.isEmpty() && (t.last().kind == Tok::Space || isPunct(t.last(), ";")))
        t.removeLast();
    // The order matters. Registers go first so that CURRENT TIMESTAMP is a single operand when
    // durations are read. Durations go before differences, so that the minus in hour(x - 2 hours)
    // is already inside an isp_tsadd call and is not read as a difference of two time stamps.
    rewriteRegisters(t);
    rewriteFetchFirst(t);
    rewriteCasts(t);
    rewriteDurations(t);
    rewriteTimestampDiffs(t);
    return join(t);
}

// Compiles, runs and collects one select. Failures are not thrown but come back as a return code
// with one message row, which replaces any rows read so far, so a caller does not get a partial
// table.
IspResult runIspSelect(sqlite3 *db, const QString &text)
{
    IspResult res;
    const QString trimmed = text.trimmed();
    const QString firstWord = trimmed.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
    if (firstWord.compare(u"select", Qt::CaseInsensitive) != 0) {
        res.rc = rc::syntax;
        res.rows.append({ispSqlMessage(QString(), firstWord)});
        return res;
    }
    const QByteArray sql = rewriteIspSql(trimmed).toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    // The authorizer is set only while this statement is compiled, so other work on the same
    // connection is not restricted by it.
    sqlite3_set_authorizer(db, authorizer, nullptr);
    const int prc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, &tail);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    // SQLite compiles only the first statement and points tail at the rest. For select 1; select 2
    // the rest is not empty, and the whole text is refused with its word select as the offending
    // token.
    QString tailText = tail ? QString::fromUtf8(tail).trimmed() : QString();
    if (prc != SQLITE_OK || !st || !tailText.isEmpty()) {
        res.rc = rc::syntax;
        const QString msg = prc != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(db))
                                             : QStringLiteral("near \"%1\"").arg(tailText.section(u' ', 0, 0));
        res.rows.append({ispSqlMessage(msg, firstWord)});
        // The statement may be null here after a failed prepare; sqlite3_finalize() accepts that.
        sqlite3_finalize(st);
        return res;
    }
    const int cols = sqlite3_column_count(st);
    int step;
    // The size of the table reply the rows make (a cell end after each cell, a row end after
    // each row): a result no reply can carry ends the select rather than the memory.
    qint64 replySize = 0;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            row.append(cellText(st, c));
            replySize += row.last().size() + 1;
        }
        res.rows.append(row);
        // The second count is the row end: cells AB and C make 3 + 2 + 1 = 6. Leaving the loop
        // here keeps step at SQLITE_ROW, which is how the code below recognises an oversized
        // result.
        if (++replySize > proto::kMaxReplyLen)
            break;
    }
    if (step == SQLITE_INTERRUPT) {
        // SQLite reports an interrupt when the running statement was stopped through its interrupt
        // call or progress handler. The rows read until then are dropped.
        res.rc = rc::syntax;
        res.rows = {{QStringLiteral("ANR2914E SELECT: The statement ran longer than %1 seconds and was ended.")
                         .arg(SelectLimit::kBudgetMs / 1000)}};
    } else if (step == SQLITE_ROW) {
        res.rc = rc::syntax;
        res.rows = {{QStringLiteral("ANR2915E SELECT: The result is larger than %1 bytes and was not sent.")
                         .arg(proto::kMaxReplyLen)}};
    } else if (step != SQLITE_DONE) {
        // The message is read before the statement is finalized, while it still belongs to the
        // failed step.
        res.rc = rc::error;
        res.rows = {{QStringLiteral("ANR0162W Supplemental database diagnostic information: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db)))}};
    } else if (res.rows.isEmpty()) {
        // Zero rows are not an error in the SQL, so no message row is added; withNoMatchLine()
        // supplies the line for output forms that show one.
        res.rc = rc::notFound;
    }
    sqlite3_finalize(st);
    return res;
}

// Adds only the text and keeps the return code. Other results pass through unchanged, and because
// the rows must be empty, a second call does not add the line again.
IspResult withNoMatchLine(IspResult r)
{
    if (r.rc == rc::notFound && r.rows.isEmpty())
        r.rows.append({QStringLiteral("ANR2034E SELECT: No match found using this criteria.")});
    return r;
}

} // namespace sim
