// FTP and SFTP copies against small Python servers that each test starts on a loopback address
// of its own and a free port.
#include "clients/remotefetch.h"
#include "tests/support/agentloopback.h"
#include "tests/support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// One of the Python test servers; ready once it printed the port it listens on.
class PyServer
{
public:
    // Blocks until the server has printed a full line or the wait fails. A line such as "READY
    // 40123" sets port to 40123. Any other outcome leaves port at 0, which is why every test
    // asserts port > 0 before using the server.
    PyServer(const char *script, const QStringList &args)
    {
        m_proc.setProgram(QStringLiteral("/usr/bin/python3"));
        m_proc.setArguments(QStringList{QStringLiteral(KORV_TEST_SERVERS "/") + QLatin1String(script)} +
                            args);
        // Stderr stays apart so that a Python warning can't land in front of the READY line; it is
        // read only to fill error.
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start();
        QByteArray out;
        // Waits for the server's own line (an event), not for a time.
        while (!out.contains('\n') && m_proc.waitForReadyRead(60000))
            out += m_proc.readAllStandardOutput();
        if (out.startsWith("READY "))
            port = out.mid(6).trimmed().toInt();
        else
            error = QString::fromUtf8(out + m_proc.readAllStandardError());
    }
    ~PyServer()
    {
        // Waiting after the kill means the process is gone, and its port closed, when the
        // destructor returns. FtpServerDown depends on this.
        m_proc.kill();
        m_proc.waitForFinished();
    }
    int port = 0;
    QString error;

private:
    QProcess m_proc;
};

// GoogleTest builds a new fixture for each test, so the served tree, the local copy and the known
// hosts file never carry over from one test to the next.
struct RemoteFetchTest : ::testing::Test
{
    // root is the tree handed to the servers; data holds what the client side writes, so a copy
    // can't overwrite its own source.
    QTemporaryDir root, data;
    QString host = testsupport::agentloopback("fetch");
    // 37 bytes times 3000 gives 111000 bytes. The lone \xe9 is Latin-1 and not valid UTF-8, and
    // the lines end in CRLF, so a copy that re-encodes text or converts line ends would no longer
    // compare equal.
    const QByteArray content = QByteArray("03/01/2024 22:00:00 ANS1898I line \xe9\r\n").repeated(3000);
    testsupport::ScriptedUi ui;

    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("opt/deduzu/tsm/client/ba/bin")));
        QFile f(root.filePath(QStringLiteral("opt/deduzu/tsm/client/ba/bin/dsmsched.log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Builds a request that should succeed; tests then spoil one field at a time. The FTP tests
    // pass the port in ftpport, while the SFTP test puts it in contact as "host:port" and leaves
    // ftpport at 21.
    korv::RemoteFetch spec(bool sftp, const QString &contact, int port = 21)
    {
        korv::RemoteFetch s;
        s.sftp = sftp;
        s.contact = contact;
        s.ftpport = port;
        s.user = QStringLiteral("korv");
        s.password = QStringLiteral("secret");
        s.folder = QStringLiteral("/opt/deduzu/tsm/client/ba/bin");
        s.file = QStringLiteral("dsmsched.log");
        s.target = data.filePath(QStringLiteral("ftp.txt"));
        s.knownhosts = data.filePath(QStringLiteral("known_hosts"));
        return s;
    }
    QByteArray target() const
    {
        QFile f(data.filePath(QStringLiteral("ftp.txt")));
        // The marker keeps a missing file distinct from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void setTarget(const QByteArray &bytes)
    {
        QFile f(data.filePath(QStringLiteral("ftp.txt")));
        // WriteOnly truncates, so nothing of a longer earlier copy remains. A failed assertion
        // here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(RemoteFetchTest, FtpCopiesWholeOrLeavesTheLastCopy)
{
    PyServer ftp("ftpserver.py", {host, root.path()});
    ASSERT_GT(ftp.port, 0) << ftp.error.toStdString();
    setTarget("an older copy");
    // An empty result means success; a failure returns the error text.
    EXPECT_EQ(korv::remotefetch(spec(false, host, ftp.port)), QString());
    EXPECT_EQ(target(), content);

    setTarget("kept");
    struct Case
    {
        const char *what;
        QString password, file;
        int port;
    };
    // Each row breaks one thing only: a bad password with a file that exists, then a good password
    // with a file that doesn't.
    const Case cases[] = {
        {"wrong password", QStringLiteral("wrong"), QStringLiteral("dsmsched.log"), ftp.port},
        {"missing file", QStringLiteral("secret"), QStringLiteral("dsm.sys"), ftp.port},
    };
    for (const Case &c : cases) {
        korv::RemoteFetch s = spec(false, host, c.port);
        s.password = c.password;
        s.file = c.file;
        const QString error = korv::remotefetch(s);
        EXPECT_TRUE(error.startsWith(QStringLiteral("ftp exception : ")))
            << c.what << ": " << error.toStdString();
        EXPECT_EQ(target(), QByteArray("kept")) << c.what;
    }
    // Neither failed copy may leave a partial or temporary file beside the target.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{QStringLiteral("ftp.txt")});
}

TEST_F(RemoteFetchTest, FtpServerDown)
{
    setTarget("kept");
    // The optional lets the test end the server midway; emplace builds it in place because a
    // QProcess member can't be copied or moved.
    std::optional<PyServer> ftp;
    ftp.emplace("ftpserver.py", QStringList{host, root.path()});
    ASSERT_GT(ftp->port, 0) << ftp->error.toStdString();
    // Saved first, since the server object no longer exists after reset.
    const int port = ftp->port;
    ftp.reset();
    const QString error = korv::remotefetch(spec(false, host, port));
    EXPECT_TRUE(error.startsWith(QStringLiteral("ftp exception : "))) << error.toStdString();
    EXPECT_EQ(target(), QByteArray("kept"));
}

TEST_F(RemoteFetchTest, SftpTrustsOnFirstUseAndRefusesAChangedKey)
{
    // The path is shared by both servers below, so the file's presence decides whether the second
    // one can reuse the first one's key.
    const QString key = data.filePath(QStringLiteral("hostkey"));
    int port = 0;
    {
        // The inner block ends this server before the key file is removed and the next server
        // starts.
        PyServer sftp("sftpserver.py", {host, root.path(), key});
        ASSERT_GT(sftp.port, 0) << sftp.error.toStdString();
        port = sftp.port;
        const QString contact = host + QStringLiteral(":%1").arg(port);
        // Declined: nothing is kept, nothing copied.
        ui.answer(plat::Answer::No);
        EXPECT_TRUE(korv::remotefetch(spec(true, contact))
                        .startsWith(QStringLiteral("SFTP error getting file, message=")));
        // An assertion that stops the test, because the next line indexes the first shown
        // question.
        ASSERT_EQ(ui.count(), 1);
        EXPECT_TRUE(ui.shown()[0].text.contains(QStringLiteral("SHA256:")));
        // Accepted: kept and copied; later copies ask nothing.
        ui.answer(plat::Answer::Yes);
        EXPECT_EQ(korv::remotefetch(spec(true, contact)), QString());
        EXPECT_EQ(target(), content);
        // Resetting the target proves that the second copy really writes, rather than finding the
        // first one's result still there.
        setTarget("kept");
        EXPECT_EQ(korv::remotefetch(spec(true, contact)), QString());
        // One question was declined and one accepted; the copy just made added none.
        EXPECT_EQ(ui.count(), 2);
        EXPECT_EQ(target(), content);

        setTarget("kept");
        korv::RemoteFetch wrong = spec(true, contact);
        wrong.password = QStringLiteral("wrong");
        EXPECT_TRUE(korv::remotefetch(wrong).startsWith(QStringLiteral("SFTP error getting file, message=")));
        korv::RemoteFetch missing = spec(true, contact);
        missing.file = QStringLiteral("dsm.sys");
        EXPECT_TRUE(
            korv::remotefetch(missing).startsWith(QStringLiteral("SFTP error getting file, message=")));
        // Letters for the port: port 22, where nothing answers.
        EXPECT_TRUE(korv::remotefetch(spec(true, host + QStringLiteral(":abc")))
                        .startsWith(QStringLiteral("SFTP error getting file, message=")));
        EXPECT_EQ(target(), QByteArray("kept"));
    }
    // The same host with another key is refused without asking.
    QFile::remove(key);
    // This server may get a different free port, yet no new question is expected, so the
    // remembered key has to be matched by host and not by host and port.
    PyServer other("sftpserver.py", {host, root.path(), key});
    ASSERT_GT(other.port, 0) << other.error.toStdString();
    const QString error = korv::remotefetch(spec(true, host + QStringLiteral(":%1").arg(other.port)));
    EXPECT_TRUE(error.startsWith(QStringLiteral("SFTP error getting file, message="))) << error.toStdString();
    // Still 2, so neither the failed copies above nor the changed key raised a question.
    EXPECT_EQ(ui.count(), 2);
    EXPECT_EQ(target(), QByteArray("kept"));
}

} // namespace

namespace {

TEST_F(RemoteFetchTest, ShareFileReadAndWrittenBack)
{
    PyServer smb("smbserver.py", {host, root.path()});
    ASSERT_GT(smb.port, 0) << smb.error.toStdString();
    korv::ShareFile f =
        korv::sharefile(QStringLiteral("\\\\") + host +
                            QStringLiteral("\\c$\\opt\\deduzu\\tsm\\client\\ba\\bin\\dsmsched.log"),
                        QStringLiteral("korv"), QStringLiteral("secret"));
    // The UNC path has no place for a port, so the test server's port is set afterwards.
    f.port = smb.port;
    QString text;
    ASSERT_TRUE(korv::shareread(f, text));
    // Each byte becomes the character with the same code, so \xe9 reads as U+00E9.
    EXPECT_EQ(text, QString::fromLatin1(content));
    QString why;
    ASSERT_TRUE(korv::sharewrite(f, QStringLiteral("NODENAME CAF\u00c9\r\n"), &why)) << why.toStdString();
    QFile back(root.filePath(QStringLiteral("opt/deduzu/tsm/client/ba/bin/dsmsched.log")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // U+00C9 must come back as the single byte C9, where UTF-8 would give C3 89. Comparing the
    // whole file also shows that the 15 new bytes replaced all 111000 old ones.
    EXPECT_EQ(back.readAll(), QByteArray("NODENAME CAF\xc9\r\n"));

    // Copied from f to keep the working path and port, so only the password differs.
    korv::ShareFile wrong = f;
    wrong.password = QStringLiteral("wrong");
    EXPECT_FALSE(korv::shareread(wrong, text));
}

} // namespace
