/*
 * Copies one file from a remote host by FTP or SFTP to a local target, and reads or writes text
 * files on a Windows share or a local path. remotefetch() builds a URL, lets libcurl stream the
 * data through tofile() into a QSaveFile, and commits that only when the transfer succeeded; an
 * empty result means success, other text is the error. sharefile() sorts a path into a share URL
 * or a local name, and shareread() and sharewrite() branch on which one is set. Share access needs
 * KORV_HAVE_SMBCLIENT. The text is held in the files as Windows-1252.
 */
#include "clients/remotefetch.h"

#include "clients/filefetch.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "wire/trace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>
#ifdef KORV_HAVE_SMBCLIENT
#include <fcntl.h>
#include <libsmbclient.h>

#include <cstring>
#endif

#include <mutex>

namespace korv {
namespace {

size_t tofile(char *data, size_t size, size_t n, void *user)
{
    // libcurl aborts the transfer when the result differs from size * n. A failed write returns
    // -1, which becomes a huge size_t and so stops it too.
    auto *f = static_cast<QSaveFile *>(user);
    return size_t(f->write(data, qint64(size * n)));
}

QString pathpart(const QString &folder, const QString &file)
{
    // Trailing slashes go so that exactly one joins the two parts: "data//" and "x y" give
    // "data/x%20y". Slashes in the folder stay separators, while one inside the file name is
    // encoded as %2F.
    QString f = folder;
    while (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return QString::fromLatin1(QUrl::toPercentEncoding(f, "/")) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(file));
}

QString urlhost(const QString &host)
{
    // A colon means an IPv6 literal, which needs brackets so that its colons are not mixed up with
    // the one before the port.
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

// Trust on first use: a key the file does not hold is shown with its fingerprint and kept when
// the user accepts it; a key that differs from the one kept is refused.
int checkhostkey(CURL *, const curl_khkey *, const curl_khkey *found, curl_khmatch match, void *)
{
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    // Rejected without asking, so the user cannot accept a changed key by a quick click.
    if (match == CURLKHMATCH_MISMATCH)
        return CURLKHSTAT_REJECT;
    // libcurl gives the key as raw bytes with a length, or as base64 text when the length is 0.
    // The hash needs the raw bytes in both cases.
    const QByteArray raw = found->len ? QByteArray(found->key, qsizetype(found->len))
                                      : QByteArray::fromBase64(QByteArray(found->key));
    // Unpadded base64 of the SHA-256 hash, the form OpenSSH prints, so the user can compare the
    // two directly.
    const QByteArray fp =
        QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals);
    // This runs inside curl_easy_perform(), so the transfer waits for the answer.
    const plat::Answer a = plat::ui().messageBox(
        QStringLiteral("Confirm"),
        QStringLiteral(
            "The host key of this node is not known yet.\nFingerprint SHA256:%1\n\nDo you trust it?")
            .arg(QString::fromLatin1(fp)),
        plat::Buttons::YesNo);
    // On Yes libcurl adds the key to the known hosts file, and the next connection matches without
    // a question.
    return a == plat::Answer::Yes ? CURLKHSTAT_FINE_ADD_TO_FILE : CURLKHSTAT_REJECT;
}

} // namespace

QString remotefetchftpurl(const QString &host, int port, const QString &folder, const QString &file)
{
    // Folder "/srv/data" and file "a.txt" give the path "/%2Fsrv/data/a.txt". The "%2F" must be
    // joined on after the arg() calls, since arg() would take its "%2" for the port's placeholder.
    QString f = folder;
    while (f.startsWith(QLatin1Char('/')))
        f.remove(0, 1);
    // "%2F" keeps the folder absolute: without it the path is taken from the login folder.
    return QStringLiteral("ftp://%1:%2/").arg(urlhost(host)).arg(port) + QStringLiteral("%2F") +
           pathpart(f, file);
}

QString remotefetchsftpurl(const QString &host, int port, const QString &folder, const QString &file)
{
    // SFTP paths in libcurl start at the root, so one leading slash is enough: "data" and "/data"
    // name the same folder.
    QString f = folder;
    if (!f.startsWith(QLatin1Char('/')))
        f.prepend(QLatin1Char('/'));
    return QStringLiteral("sftp://%1:%2").arg(urlhost(host)).arg(port) + pathpart(f, file);
}

QString remotefetch(const RemoteFetch &spec)
{
    // libcurl's global setup must be done before the first handle is made; call_once also holds
    // back other threads until it has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    QString host = spec.contact;
    int port = spec.ftpport;
    if (spec.sftp) {
        // For SFTP both host and port are worked out from the contact; spec.ftpport counts for FTP
        // only.
        const FetchHost h = filefetchsftphost(spec.contact);
        host = h.host;
        port = h.port;
        tracelog(QStringLiteral("Connecting to %1 using SFTP").arg(host));
    }
    const QByteArray url = (spec.sftp ? remotefetchsftpurl(host, port, spec.folder, spec.file)
                                      : remotefetchftpurl(host, port, spec.folder, spec.file))
                               .toUtf8();
    // The data goes to a temporary file and replaces the target at commit(), so a return before
    // that leaves an existing target as it was.
    QSaveFile out(spec.target);
    if (!out.open(QIODevice::WriteOnly))
        return spec.sftp ? QStringLiteral("SFTP error getting file, message=") + out.errorString()
                         : QStringLiteral("ftp error getting file");
    CURL *curl = curl_easy_init();
    if (!curl)
        return spec.sftp ? QStringLiteral("SFTP error getting file, message=no transfer handle")
                         : QStringLiteral("ftp error getting file");
    // libcurl keeps the pointers to this buffer and to `out` instead of copying them, so both must
    // outlive the handle.
    char errbuf[CURL_ERROR_SIZE] = {};
    const QByteArray user = spec.user.toUtf8(), pw = spec.password.toUtf8();
    const QByteArray known = QFile::encodeName(spec.knownhosts);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, spec.sftp ? "sftp" : "ftp");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pw.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, tofile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    // Keeps libcurl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Limits the connection phase alone, in seconds; a long transfer is not cut off by it.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(spec.connecttimeout));
    // Forces one address family, so a host without an address of that family fails to resolve.
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, spec.ipv6 ? CURL_IPRESOLVE_V6 : CURL_IPRESOLVE_V4);
    if (spec.sftp) {
        // Password logins only, plain or keyboard-interactive; key files and agents are not tried.
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        curl_easy_setopt(curl, CURLOPT_SSH_COMPRESSION, 1L);
        curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, known.constData());
        curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, checkhostkey);
    } else {
        // Changes to the folder with one command instead of one per level.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        // A null port means passive mode, where the client opens the data connection; EPSV is
        // tried before PASV.
        curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // errbuf is a local array, so it can still be read after the cleanup. If libcurl left it
    // empty, the general text for the code is used.
    const QString msg = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code));
    if (code != CURLE_OK) {
        // Discards the partial data, so the target never receives half a file.
        out.cancelWriting();
        if (spec.sftp) {
            tracelog(QStringLiteral("SFTP connection failed with message [%1]").arg(msg));
            return QStringLiteral("SFTP error getting file, message=") + msg;
        }
        return QStringLiteral("ftp exception : ") + msg;
    }
    if (spec.sftp)
        tracelog(QStringLiteral("SFTP connection established"));
    // Writing can still fail here, for instance on a full disk, so success is reported only after
    // this step.
    if (!out.commit())
        return spec.sftp ? QStringLiteral("SFTP error getting file, message=") + out.errorString()
                         : QStringLiteral("ftp exception : ") + out.errorString();
    return {};
}

ShareFile sharefile(const QString &path, const QString &user, const QString &password)
{
    ShareFile f;
    f.user = user;
    f.password = password;
    // A path such as \\srv\pub\a.txt becomes srv/pub/a.txt behind the smb scheme, and `local`
    // stays empty. That emptiness is what sends shareread() and sharewrite() to the share branch.
    if (path.startsWith(QLatin1String("\\\\"))) {
        QString rest = path.mid(2);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        f.url = QStringLiteral("smb://") + rest;
        return f;
    }
    f.local = path;
    f.local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return f;
}

#ifdef KORV_HAVE_SMBCLIENT
namespace {

struct SmbAccount
{
    QByteArray user, domain, password;
};

void smbauth(SMBCCTX *ctx, const char *, const char *, char *wg, int wglen, char *un, int unlen, char *pw,
             int pwlen)
{
    // libsmbclient calls this when it needs a login; the account comes from the user data set in
    // SmbSession.
    const auto *a = static_cast<const SmbAccount *>(smbc_getOptionUserData(ctx));
    auto put = [](char *dst, int len, const QByteArray &v) {
        if (len > 0) {
            // Cuts the value to fit and always ends it with a zero: "abcde" in a buffer of 4
            // becomes "abc".
            const int n = std::min<int>(len - 1, int(v.size()));
            memcpy(dst, v.constData(), size_t(n));
            dst[n] = 0;
        }
    };
    // Without a domain the workgroup that libsmbclient put in the buffer stands.
    if (!a->domain.isEmpty())
        put(wg, wglen, a->domain);
    put(un, unlen, a->user);
    put(pw, pwlen, a->password);
}

// One libsmbclient context for one transfer.
class SmbSession
{
public:
    explicit SmbSession(const ShareFile &file)
    {
        const int slash = file.user.indexOf(QLatin1Char('\\'));
        m_account.user = (slash < 0 ? file.user : file.user.mid(slash + 1)).toUtf8();
        m_account.domain = slash < 0 ? QByteArray() : file.user.left(slash).toUtf8();
        m_account.password = file.password.toUtf8();
        m_ctx = smbc_new_context();
        if (!m_ctx)
            return;
        // The context keeps a pointer to m_account, so a session must stay in place and not be
        // copied.
        smbc_setOptionUserData(m_ctx, &m_account);
        smbc_setFunctionAuthDataWithContext(m_ctx, smbauth);
        if (file.port > 0)
            smbc_setPort(m_ctx, uint16_t(file.port));
        // The login callback and port have to be set before this call. On failure the context is
        // freed and ctx() is null, which callers must check before using the session.
        if (!smbc_init_context(m_ctx)) {
            smbc_free_context(m_ctx, 1);
            m_ctx = nullptr;
        }
        m_url = file.url.toUtf8();
    }
    ~SmbSession()
    {
        // Overwrites the session's own copy of the password; the one in the caller's ShareFile is
        // unaffected.
        m_account.password.fill('\0');
        if (m_ctx)
            smbc_free_context(m_ctx, 1);
    }
    SMBCCTX *ctx() const { return m_ctx; }
    const char *url() const { return m_url.constData(); }

private:
    SmbAccount m_account;
    SMBCCTX *m_ctx = nullptr;
    QByteArray m_url;
};

} // namespace
#endif

bool shareread(const ShareFile &file, QString &text)
{
    if (file.local.isEmpty()) {
#ifdef KORV_HAVE_SMBCLIENT
        SmbSession s(file);
        if (!s.ctx())
            return false;
        SMBCFILE *fd = smbc_getFunctionOpen(s.ctx())(s.ctx(), s.url(), O_RDONLY, 0);
        if (!fd)
            return false;
        QByteArray all;
        char buf[65536];
        ssize_t n = 0;
        // The loop ends with 0 at the end of the file and a negative value on an error. The file
        // is closed in both cases, and a partly read text is not handed out.
        while ((n = smbc_getFunctionRead(s.ctx())(s.ctx(), fd, buf, sizeof buf)) > 0)
            all.append(buf, n);
        smbc_getFunctionClose(s.ctx())(s.ctx(), fd);
        if (n < 0)
            return false;
        text = plat::cp1252::decode(all);
        return true;
#else
        return false;
#endif
    }
    QFile f(file.local);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = plat::cp1252::decode(f.readAll());
    return true;
}

bool sharewrite(const ShareFile &file, const QString &text, QString *why)
{
    // Encoded before anything is opened, because opening the share file truncates it. Text that
    // cannot be encoded thus leaves the old content in place. `why` is written on failure and must
    // not be null.
    const auto bytes = plat::cp1252::tryEncode(text);
    if (!bytes) {
        *why = QStringLiteral("the text holds characters that Windows-1252 cannot carry");
        return false;
    }
    if (file.local.isEmpty()) {
#ifdef KORV_HAVE_SMBCLIENT
        SmbSession s(file);
        // Without O_CREAT the file must already exist on the share.
        SMBCFILE *fd =
            s.ctx() ? smbc_getFunctionOpen(s.ctx())(s.ctx(), s.url(), O_WRONLY | O_TRUNC, 0) : nullptr;
        if (!fd) {
            *why = QStringLiteral("the share file cannot be opened for writing");
            return false;
        }
        qsizetype done = 0;
        while (done < bytes->size()) {
            // One call may write less than asked, so the loop goes on from `done` until all bytes
            // are out or a call makes no progress.
            const ssize_t n = smbc_getFunctionWrite(s.ctx())(s.ctx(), fd, bytes->constData() + done,
                                                             size_t(bytes->size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        // The result of closing counts too, since a write error may show up only then. The share
        // file is written in place, so after a failure it may hold just part of the text.
        const bool closed = smbc_getFunctionClose(s.ctx())(s.ctx(), fd) == 0;
        if (done != bytes->size() || !closed) {
            *why = QStringLiteral("the share file was not written whole");
            return false;
        }
        return true;
#else
        *why = QStringLiteral("the share is not mounted");
        return false;
#endif
    }
    // A local file is replaced only by commit(), so a failed open or a short write keeps the old
    // content.
    QSaveFile f(file.local);
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size() || !f.commit()) {
        *why = f.errorString();
        return false;
    }
    return true;
}

} // namespace korv
