/*
 * Downloads a small version file with libcurl, compares the versions in it with those of the
 * online collectors and the viewer, and reports the outcome in a dialog. versioncheck builds the
 * window and runs checkfornew before showing it, so an automatic run can drop the window unseen.
 * checkfornew goes through fetchfile, which leaves the blocking transfer to a worker thread and
 * spins a local event loop until it ends. The worker fills one FetchResult, read after the thread
 * is joined. The windowopen flag, set in FormShow and cleared in done, turns away a second check
 * while the window is up.
 */
#include "shell/verscheck.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/request.h"
#include "core/startup.h"
#include "shell/mainform.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>

#include <curl/curl.h>

#include <mutex>

namespace {

const char kDownloadPage[] = "https://download.velmora.example/download/";
const char kWhatsNewPage[] = "https://download.velmora.example/download/whatsnew.html";

// The window is open: the automatic check waits.
bool windowopen = false;

// libcurl write callback: appends each chunk to the QByteArray passed as CURLOPT_WRITEDATA. Any
// return value other than the chunk's size makes libcurl end the transfer with a write error, so
// returning 0 is how an oversized file is refused.
size_t collect(char *data, size_t size, size_t count, void *user)
{
    auto *out = static_cast<QByteArray *>(user);
    // 1 << 20 is 1048576 bytes. The test runs before the append, so the buffer never grows past
    // this limit.
    constexpr qsizetype kMax = 1 << 20; // a version file is a few lines
    if (out->size() + qsizetype(size * count) > kMax)
        return 0;
    out->append(data, qsizetype(size * count));
    return size * count;
}

// Runs on the worker thread; touches nothing but its own values.
korv::FetchResult fetchnow(const QByteArray &url)
{
    korv::FetchResult res;
    CURL *curl = curl_easy_init();
    if (!curl) {
        res.error = QStringLiteral("the transfer could not be started");
        return res;
    }
    // libcurl writes into this buffer during the transfer, so it has to live until the handle is
    // cleaned up. It starts zeroed so that an empty text can be told from a real message below.
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &res.data);
    // Keeps libcurl from using signals for its timeouts, which is needed when transfers run
    // outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // Limits the whole transfer to 60 seconds, the 20 for connecting included, so the caller's
    // event loop does not wait forever on a stalled server.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    korv::transferrules(curl, url);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    // Makes an HTTP status of 400 or above a failed transfer. Without it the server's error page
    // would come back as data and be parsed as a version file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // A failed transfer may leave part of the file in data, so callers have to look at ok first.
    res.ok = code == CURLE_OK;
    if (!res.ok)
        res.error = QString::fromLocal8Bit(errbuf[0] ? errbuf : curl_easy_strerror(code));
    return res;
}

QString datafolderpath()
{
    if (const korv::AppContext *ctx = korv::AppContext::current())
        return ctx->datafolder;
    return korv::datafolder();
}

QLabel *makelink(QWidget *parent, const char *name, const QString &caption, const char *url)
{
    auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(url), caption), parent);
    l->setObjectName(QLatin1String(name));
    l->setOpenExternalLinks(true);
    return l;
}

} // namespace

namespace korv {

QString versionurl()
{
    const QString fallback = QLatin1String(kDefaultVersionUrl);
    if (AppContext *ctx = AppContext::current())
        return ctx->registry().value(QString::fromUtf16(kVersionUrlValue), fallback).toString();
    return fallback;
}

QByteArray redirectprotocols(const QByteArray &url)
{
    const QByteArray scheme = url.left(url.indexOf(':')).toLower();
    if (scheme == "http")
        return "http,https";
    // A TLS transfer stays one; nothing else redirects.
    return "https";
}

// The handle is passed as void * so that the header needs no curl include. Call this before
// curl_easy_perform, as the options apply to the transfers that follow.
void transferrules(void *handle, const QByteArray &url)
{
    CURL *curl = handle;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http,ftps,ftp,file");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectprotocols(url).constData());
    // FTP only with TLS: a server that does not offer it ends the transfer.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

FetchResult fetchfile(const QString &url)
{
    // curl_global_init must run once before other libcurl use and is not thread-safe in every
    // build, so it is done here, ahead of the worker's start.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    FetchResult res;
    const QByteArray u = url.toUtf8();
    QEventLoop loop;
    // The worker writes to res by reference, which is valid because this function does not return
    // before wait(). The URL bytes are captured by value.
    QThread *worker = QThread::create([&res, u] { res = fetchnow(u); });
    // The loop belongs to the calling thread, so quit arrives as a queued event. If the worker
    // ends between the isFinished test and exec, the event is still pending and ends the loop at
    // once.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec();
    // Joins the thread, so that res is complete before it is read and the QThread is not deleted
    // while running.
    worker->wait();
    delete worker;
    return res;
}

// True means that the check ran, not that a window appeared: an automatic check that finds no
// upgrade, or gets no connection, also returns true.
bool versioncheck(QWidget *owner, bool automatic)
{
    if (windowopen)
        return false;
    auto *w = new Tverscheck_f(owner);
    // Runs before the window is shown, because its result decides whether an automatic check shows
    // it. The messages are already in the memos when the dialog opens.
    const bool upgrade = w->checkfornew();
    if (automatic && !upgrade) {
        delete w;
        return true;
    }
    rundialog(w);
    return true;
}

} // namespace korv

Tverscheck_f::Tverscheck_f(QWidget *owner)
    : Teditform(owner)
{
    setObjectName(QStringLiteral("verscheck_f"));
    setWindowTitle(QStringLiteral("Version checking"));
    setProperty("consolewide", true);
    auto *lay = new QVBoxLayout(this);
    auto memo = [this](const char *name) {
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(name));
        m->setReadOnly(true);
        return m;
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lay->addWidget(new QLabel(QStringLiteral("Connection status"), this));
    statmemo = memo("statmemo");
    lay->addWidget(statmemo);
    lay->addWidget(new QLabel(QStringLiteral("Collector status"), this));
    availcol = label("availcol");
    lay->addWidget(availcol);
    colmemo = memo("colmemo");
    lay->addWidget(colmemo, 1);
    auto *viewer = new QGroupBox(QStringLiteral("Viewer status"), this);
    auto *vl = new QVBoxLayout(viewer);
    curview = label("curview");
    availview = label("availview");
    actview = label("actview");
    vl->addWidget(curview);
    vl->addWidget(availview);
    vl->addWidget(actview);
    lay->addWidget(viewer);
    autocheck = new QCheckBox(QStringLiteral("Do this check automatically every 4 weeks"), this);
    autocheck->setObjectName(QStringLiteral("autocheck"));
    lay->addWidget(autocheck);
    downloadlink = makelink(this, "downloadlink", QStringLiteral("Download page"), kDownloadPage);
    whatsnewlink = makelink(this, "whatsnewlink", QStringLiteral("What is new"), kWhatsNewPage);
    lay->addWidget(downloadlink);
    lay->addWidget(whatsnewlink);
    const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("Close"));
    connect(row.ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(row.box);
    curview->setText(QStringLiteral("Current version installed : ") + getclientversion());
    // The address is read once here; a change in the settings takes effect with the next window.
    url = korv::versionurl();
}

Tverscheck_f::~Tverscheck_f() = default;

void Tverscheck_f::FormShow()
{
    windowopen = true;
    const korv::AppContext *ctx = korv::AppContext::current();
    autocheck->setChecked(ctx ? ctx->autoverscheck : true);
}

// QDialog's accept and reject both end here, so the check box is stored however the dialog is
// closed, and windowopen is released for the next check.
void Tverscheck_f::done(int r)
{
    if (korv::AppContext *ctx = korv::AppContext::current()) {
        ctx->autoverscheck = autocheck->isChecked();
        ctx->registry().setValue(QString::fromUtf16(korv::regval::autoverscheck), ctx->autoverscheck);
    }
    windowopen = false;
    Teditform::done(r);
}

// Each failure is written to statmemo and returns false, the same value as "nothing to upgrade".
// An upgrade is suggested as soon as one online collector or the viewer is older than the file
// says.
bool Tverscheck_f::checkfornew()
{
    tracelog(QStringLiteral("starting checkfornew"));
    statmemo->appendPlainText(QStringLiteral("Connecting..."));
    const korv::FetchResult fetched = korv::fetchfile(url);
    if (!fetched.ok) {
        statmemo->appendPlainText(QStringLiteral("No connection"));
        statmemo->appendPlainText(QStringLiteral("Connection exception: ") + fetched.error);
        return false;
    }
    tracelog(QStringLiteral("file fetched OK"));
    // The folder and the file name are joined without a separator, so the folder has to end with
    // one. A copy that cannot be written does not stop the check, since parsing uses the data in
    // memory.
    QSaveFile copy(datafolderpath() + QStringLiteral("versioninfo.txt"));
    if (copy.open(QIODevice::WriteOnly)) {
        copy.write(fetched.data);
        copy.commit();
    }
    const std::optional<korv::VersionInfo> info = korv::parseversioninfo(QString::fromLatin1(fetched.data));
    if (!info) {
        statmemo->appendPlainText(QStringLiteral("Some error in receiving data"));
        return false;
    }
    statmemo->appendPlainText(QStringLiteral("Data received"));
    // The C locale keeps the month name in English, like the rest of the window's text.
    const QString released = QLocale::c().toString(info->released, QStringLiteral("d MMM yyyy"));
    availcol->setText(QStringLiteral("Available version : %1 (%2)").arg(info->col, released));

    bool upgrade = false;
    const QString latest =
        QStringLiteral("You have the latest level installed, there is no need to upgrade.");
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &rec = colarr[c];
        if (!rec.inuse())
            continue;
        colmemo->appendPlainText(QStringLiteral("--------------- ") + rec.name() +
                                 QStringLiteral(" ---------------"));
        if (!rec.online()) {
            colmemo->appendPlainText(QStringLiteral("Not online and cannot be checked"));
            continue;
        }
        // Asked of online collectors alone. When the call fails or gives no version, the collector
        // keeps its heading line with nothing below it and does not affect the result.
        const korv::HelloResult hello = korv::hello(c, 5, true);
        if (hello.rc != 0 || hello.version.isEmpty())
            continue;
        colmemo->appendPlainText(QStringLiteral("Current version installed : ") + hello.version);
        // Zero or more means the same or a newer level, so a collector ahead of the published
        // version is also reported as up to date.
        if (korv::compareversions(hello.version, info->col) >= 0) {
            colmemo->appendPlainText(latest);
        } else {
            colmemo->appendPlainText(QStringLiteral("We suggest that you upgrade your collector code."));
            upgrade = true;
        }
    }

    availview->setText(QStringLiteral("Available version : %1 (%2)").arg(info->view, released));
    if (korv::compareversions(getclientversion(), info->view) < 0) {
        actview->setText(QStringLiteral("We suggest that you upgrade your viewer code."));
        upgrade = true;
    } else {
        actview->setText(latest);
    }
    return upgrade;
}
