/*
 * Answers console requests about test mail, reports, the key database, file checks and mailed
 * scripts, using the collector's stored records and files as the only state. Mail is simulated:
 * the SMTP dialogue is composed from the settings record, and what would have been sent is noted
 * as a line in maillog.txt. Only the script request runs something on an ISP server; the others
 * are answered from the collector alone. A request is checked first, so one refused for a bad
 * parameter or an unknown server returns before a log line or a file is written. The demo setup
 * fills the same records and files that these requests read.
 */
#include "settingsreqs.h"

#include "collector.h"
#include "ispserver.h"
#include "platform/cp1252.h"
#include "wire/setrecs.h"

#include <algorithm>

namespace sim {

namespace {

CollectorReply answer(int code)
{
    return CollectorReply{code, QByteArray()};
}

// Joins the lines with CR LF into one string before encoding, so the console gets a single value
// holding the whole text. The code may be an error code as well: refusals that need an explanation
// carry both.
CollectorReply text(const QStringList &lines, int code = colrc::ok)
{
    return CollectorReply{code, proto::encodeRowReply({lines.join(QStringLiteral("\r\n"))})};
}

void logMail(Collector &col, const QString &line)
{
    // Appending means reading the whole log, adding one line and writing it all back. A log that
    // does not exist yet counts as empty, so the first line creates it.
    const FileStore store = col.files(Area::Settings);
    const QString name = QStringLiteral("maillog.txt");
    QByteArray log = store.read(name).value_or(QByteArray());
    log += plat::cp1252::encode(Collector::now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss ")) + line) +
           "\r\n";
    store.write(name, log);
}

// Reads the record afresh on each call, so a request sees the settings as last stored.
tsetrec settings(Collector &col)
{
    tsetrec set;
    set.takedownload(col.record('A', -1));
    return set;
}

// The labels in the key database, one per line ("PROD01 128").
QStringList kdbLabels(const QByteArray &bytes)
{
    // Skipping empty parts makes a newly created, empty database yield no labels instead of one
    // blank label.
    return plat::cp1252::decode(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

CollectorReply testMail(Collector &col, const proto::DecodedRequest &req)
{
    const QString to = req.p2.trimmed();
    if (to.isEmpty())
        return answer(colrc::badParameter);
    const tsetrec set = settings(col);
    const QString host = set.str(1).trimmed();
    // Zero or a negative number counts as not set and gives port 25; a stored 587 is used as it
    // is.
    const int port = set.intv(18) > 0 ? set.intv(18) : 25;
    QStringList out;
    // A missing host is not a failed request: the reply keeps the ok code and its text says that
    // nothing was sent. The attempt is logged too.
    if (host.isEmpty()) {
        out << QStringLiteral("No SMTP server is defined, the mail was not sent");
        logMail(col, QStringLiteral("Test mail to %1 not sent: no SMTP server").arg(to));
        return text(out);
    }
    const QString helo = set.str(10).trimmed().isEmpty() ? QStringLiteral("KORVANE") : set.str(10).trimmed();
    const QString from =
        set.str(11).trimmed().isEmpty() ? QStringLiteral("korvane@") + host : set.str(11).trimmed();
    out << QStringLiteral("Connecting to %1 port %2 %3")
               .arg(host)
               .arg(port)
               .arg(set.bol(51) ? QStringLiteral("(IPv6)") : QStringLiteral("(IPv4)"))
        << QStringLiteral("<< 220 %1 ESMTP ready").arg(host) << QStringLiteral(">> EHLO %1").arg(helo)
        << QStringLiteral("<< 250-%1 Hello %2").arg(host, helo) << QStringLiteral("<< 250 AUTH LOGIN PLAIN");
    // The login steps appear only when this flag is set. The user name is shown in base64, as AUTH
    // LOGIN carries it, while the password line is a fixed mask and no password is read from the
    // settings.
    if (set.bol(1))
        out << QStringLiteral(">> AUTH LOGIN") << QStringLiteral("<< 334 VXNlcm5hbWU6")
            << QStringLiteral(">> %1").arg(QString::fromLatin1(set.str(2).toUtf8().toBase64()))
            << QStringLiteral("<< 334 UGFzc3dvcmQ6") << QStringLiteral(">> ********")
            << QStringLiteral("<< 235 2.7.0 Authentication successful");
    out << QStringLiteral(">> MAIL FROM:<%1>").arg(from) << QStringLiteral("<< 250 2.1.0 Ok")
        << QStringLiteral(">> RCPT TO:<%1>").arg(to) << QStringLiteral("<< 250 2.1.5 Ok")
        << QStringLiteral(">> DATA") << QStringLiteral("<< 354 End data with <CR><LF>.<CR><LF>")
        << QStringLiteral(">> Subject: Test mail from the collector") << QStringLiteral(">> .")
        << QStringLiteral("<< 250 2.0.0 Ok: queued") << QStringLiteral(">> QUIT")
        << QStringLiteral("<< 221 2.0.0 Bye") << QStringLiteral("Mail sent to %1").arg(to);
    logMail(col, QStringLiteral("Test mail sent to %1 through %2").arg(to, host));
    return text(out);
}

CollectorReply buildReport(Collector &col, const proto::DecodedRequest &req)
{
    // Only the first letter of p1 counts, in either case. S takes its server from the request's
    // server field, W stands for the consolidated report, and anything else, an empty p1 included,
    // means all servers.
    const QString sub = req.p1.left(1).toUpper();
    if (sub == QLatin1String("S")) {
        const int slot = col.findServer(req.server);
        if (slot < 0)
            return answer(colrc::serverUnknown);
        logMail(col, QStringLiteral("Daily report of %1 built").arg(col.serverName(slot)));
    } else if (sub == QLatin1String("W")) {
        logMail(col, QStringLiteral("Consolidated daily report built"));
    } else {
        logMail(col, QStringLiteral("Daily reports of all servers built"));
    }
    return answer(colrc::ok);
}

// The order of the checks matters. Action 2 needs the database to be absent, and all others need
// it present; 4 lists labels without a server, the later ones need a known server, and 6 and 7
// also need a label for it. An unknown action is therefore answered by the first of these checks
// that fails, and reaches the final refusal only when all pass.
CollectorReply keyDatabase(Collector &col, const proto::DecodedRequest &req)
{
    const FileStore files = col.files(Area::Files);
    const QString kdb = QString::fromLatin1(kKeyDatabase);
    const std::optional<QByteArray> db = files.read(kdb);
    const QString action = req.p2.trimmed();
    const QString server = req.p3.trimmed().toUpper();
    const QString noDb = QStringLiteral("The key database %1 does not exist").arg(kdb);

    // Tests whether the read gave a value, not whether it gave bytes, because a database just
    // created here is empty.
    if (action == QLatin1String("2")) {
        if (db)
            return text({QStringLiteral("The key database %1 already exists").arg(kdb)}, colrc::badParameter);
        files.write(kdb, QByteArray());
        return text({QStringLiteral("Key database %1 created").arg(kdb)});
    }
    if (action == QLatin1String("3")) {
        if (!db)
            return text({noDb}, colrc::badParameter);
        files.remove(kdb);
        return text({QStringLiteral("Key database %1 deleted").arg(kdb)});
    }
    if (!db)
        return text({noDb}, colrc::badParameter);
    QStringList labels = kdbLabels(*db);
    if (action == QLatin1String("4")) {
        if (labels.isEmpty())
            return text({QStringLiteral("Certificates found :"), QStringLiteral("  none")});
        QStringList out{QStringLiteral("Certificates found :")};
        for (const QString &l : labels)
            out << QStringLiteral("  ") + l.section(u' ', 0, 0);
        return text(out);
    }
    const int slot = col.findServer(server);
    if (slot < 0)
        return answer(colrc::serverUnknown);
    // Compares the whole first word, so PROD01 does not match a label "PROD010 128". The requested
    // name was put in upper case above, and labels are written from that same form.
    const auto has = [&](const QString &l) { return l.section(u' ', 0, 0) == server; };
    const auto found = std::find_if(labels.begin(), labels.end(), has);
    if (action == QLatin1String("5") || action == QLatin1String("8")) {
        const bool wide = action == QLatin1String("8");
        const QString file = wide ? QStringLiteral("cert256.arm") : QStringLiteral("cert.arm");
        if (!col.files(Area::Server, slot).exists(file))
            return text({QStringLiteral("The file %1 of server %2 was not found").arg(file, server)},
                        colrc::badParameter);
        // Removing the old label before appending keeps one label per server: after action 8,
        // "PROD01 128" is gone and "PROD01 256" stands at the end. The erase invalidates the
        // iterator, which is not used again in this branch.
        if (found != labels.end())
            labels.erase(found);
        labels.append(server + (wide ? QStringLiteral(" 256") : QStringLiteral(" 128")));
        files.write(kdb, plat::cp1252::encode(labels.join(u'\n')));
        return text({QStringLiteral("Certificate for server %1 added").arg(server)});
    }
    // Actions 6 and 7 erase or dereference the label found, so a missing one must be turned away
    // here.
    if (found == labels.end())
        return text({QStringLiteral("There is no certificate for server %1").arg(server)},
                    colrc::badParameter);
    if (action == QLatin1String("6")) {
        labels.erase(found);
        files.write(kdb, plat::cp1252::encode(labels.join(u'\n')));
        return text({QStringLiteral("Certificate for server %1 deleted").arg(server)});
    }
    if (action == QLatin1String("7")) {
        return text({QStringLiteral("Label : %1").arg(server),
                     QStringLiteral("Key size : %1 bit").arg(found->section(u' ', 1, 1)),
                     QStringLiteral("Subject : CN=%1").arg(col.server(slot).con(tservrec::conHost)),
                     QStringLiteral("Trusted : Yes")});
    }
    return answer(colrc::badParameter);
}

// Selector 2 looks for a plain name in the common files area, selector 1 for "server\file" in that
// server's own area. A file that is absent, or a name that is not valid, is a normal answer with
// the ok code and a zero byte; only an unknown selector is refused.
CollectorReply fileProbe(Collector &col, const proto::DecodedRequest &req)
{
    const QString selector = req.p3.trimmed();
    const QString name = req.p4.trimmed();
    bool exists = false;
    if (selector == QLatin1String("2")) {
        exists = FileStore::validName(name) && col.files(Area::Files).exists(name);
    } else if (selector == QLatin1String("1")) {
        // For "PROD01\cert.arm" the separator is at 6, giving server PROD01 and file cert.arm.
        // With no separator, or one in first place, the slot stays -1 and the check below stops
        // before a server area is asked for.
        const qsizetype sep = name.indexOf(QLatin1Char('\\'));
        const int slot = sep > 0 ? col.findServer(name.left(sep)) : -1;
        const QString file = name.mid(sep + 1);
        exists = slot >= 0 && FileStore::validName(file) && col.files(Area::Server, slot).exists(file);
    } else {
        return answer(colrc::badParameter);
    }
    return CollectorReply{colrc::ok, QByteArray(1, exists ? '\1' : '\0')};
}

void setupSettingsDemo(Collector &col)
{
    tsetrec set;
    // Loading the stored record first means that entries not set below keep their stored values;
    // the two report records further down are treated the same way.
    set.takedownload(col.record('A', -1));
    set.setStr(1, u"smtp.example.net");
    set.setStr(6, u"backup-team@example.net");
    set.setStr(10, u"collector.example.net");
    set.setStr(11, u"korvane@example.net");
    set.setStr(12, u"C:\\Korvane\\reports\\");
    set.setIntv(18, 25);
    set.setIntv(21, 15);
    set.setIntv(tsetrec::intSeverity, 15);
    for (int s = 30; s <= 61; ++s)
        set.setIntv(s, 6);
    // Limits of the health checks: database and log use, hours without contact, days without a
    // complete backup, full volumes' use, scratch shares, volume errors, cache hit, disk pools.
    const std::pair<int, int> limits[] = {{3, 85}, {4, 80}, {5, 48}, {6, 2},   {7, 30}, {8, 80},
                                          {9, 25}, {11, 2}, {12, 2}, {13, 95}, {15, 80}};
    for (const auto &[n, value] : limits)
        set.setIntv(n, value);
    set.setBol(15, true);
    col.storeRecord('A', -1, set.bytes());

    tdreprec groups(tdreprec::Kind::PerServer);
    groups.takedownload(col.record('I', -1));
    groups.setComment(0, u"Operations");
    groups.setRecv(0, u"ops@example.net");
    groups.setBol(0, tdreprec::bolActive, true);
    for (int opt : {0, 2, 5, 6, 10})
        groups.setBol(0, opt, true);
    col.storeRecord('I', -1, groups.bytes());

    tdreprec cons(tdreprec::Kind::Consolidated);
    cons.takedownload(col.record('K', -1));
    cons.setComment(0, u"Management");
    cons.setRecv(0, u"it-management@example.net");
    cons.setBol(0, tdreprec::bolActive, true);
    for (int n : {0, 1, 2})
        cons.setBol(0, tdreprec::bolFirstServer + n, true);
    col.storeRecord('K', -1, cons.bytes());

    const FileStore settingsFiles = col.files(Area::Settings);
    // The escape takes exactly four hex digits, so each separator is the character U+00A4 followed
    // by a digit. Encoding the text as cp1252 stores that character as one byte.
    const QString sep1 = QStringLiteral("\u00A41"), sep2 = QStringLiteral("\u00A42"),
                  sep3 = QStringLiteral("\u00A43");
    settingsFiles.write(QStringLiteral("webusers.txt"),
                        plat::cp1252::encode(QStringLiteral("HELPDESK") + sep1 + QStringLiteral("help4u") +
                                             sep2 + QStringLiteral("PROD01") + sep3 +
                                             QStringLiteral("STANDARD\r\n") + QStringLiteral("DBTEAM") +
                                             sep1 + QStringLiteral("db2team") + sep2 +
                                             QStringLiteral("PROD02") + sep3 + QStringLiteral("STANDARD")));
    settingsFiles.write(
        QStringLiteral("messagefilter.txt"),
        QByteArrayLiteral("AANR2034E\r\nBANR1381W\r\nCANR8944E Hardware or media error\r\nEANR0985I"));
    const FileStore files = col.files(Area::Files);
    files.write(QStringLiteral("specmsgrecv.txt"),
                QByteArrayLiteral("ANR8944E=storage@example.net\r\n"
                                  "ANR1401E=storage@example.net,ops@example.net"));
    files.write(QStringLiteral("custtext0.txt"),
                QByteArrayLiteral("Questions about this report: ops@example.net"));
    // Gives the server in slot 0 the file that action 5 of the key database request requires.
    col.files(Area::Server, 0)
        .write(QStringLiteral("cert.arm"), QByteArrayLiteral("-----BEGIN CERTIFICATE-----"));
}

CollectorReply scriptMail(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const QString script = req.p2.trimmed();
    const QString to = req.p3.trimmed();
    // One script name (a blank would add parameters to the run), and receivers that cannot
    // add lines to the mail.
    if (script.isEmpty() || script.contains(u' ') || to.isEmpty() || to.contains(u'\r') || to.contains(u'\n'))
        return answer(colrc::badParameter);
    // An empty result means the command could not be run on the server, and then no mail is
    // logged. The script runs under the administrator named in the request.
    const auto r = col.withIsp(slot, [&](IspServer &isp) {
        return isp.runCommand(QStringLiteral("run ") + script, req.admin, OutputForm::Text);
    });
    if (!r)
        return answer(colrc::noIspConnection);
    logMail(col, QStringLiteral("Output of script %1 on %2 mailed to %3 (return code %4)")
                     .arg(script, col.serverName(slot), to)
                     .arg(r->rc));
    // The script's own return code becomes the reply code, so a script that ends with a warning or
    // error still delivers its output and is still logged as mailed.
    return text(r->lines(), r->rc);
}

} // namespace sim
