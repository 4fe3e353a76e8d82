#pragma once
// "Version checking": fetches the version file from the address in the settings and compares
// the versions it names with those of the online collectors and of the console itself. The
// file is fetched on a worker thread; the window waits for it without blocking the console.

#include "core/editform.h"
#include "shell/setlogic.h"

#include <QByteArray>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

class Tverscheck_f : public Teditform
{
    Q_OBJECT

public:
    explicit Tverscheck_f(QWidget *owner);
    ~Tverscheck_f() override;

    QPlainTextEdit *statmemo = nullptr;
    QPlainTextEdit *colmemo = nullptr;
    QLabel *availcol = nullptr;
    QLabel *curview = nullptr;
    QLabel *availview = nullptr;
    QLabel *actview = nullptr;
    QCheckBox *autocheck = nullptr;
    QLabel *downloadlink = nullptr;
    QLabel *whatsnewlink = nullptr;
    // Where the version file comes from: the address in the settings.
    QString url;

    // Fetches and compares; true when an upgrade is suggested.
    bool checkfornew();

protected:
    void FormShow() override;
    void done(int r) override;
};

namespace korv {

// The settings value that holds the address of the version file, and its default.
inline constexpr char16_t kVersionUrlValue[] = u"versionurl";
inline constexpr char kDefaultVersionUrl[] = "https://download.velmora.example/download/versioninfo.txt";
QString versionurl();

struct FetchResult
{
    bool ok = false;
    QByteArray data;
    QString error;
};
// Fetches url with libcurl (HTTPS, HTTP, FTP with TLS, FTPS or a local file) on a worker thread;
// the caller waits in its event loop. No account is sent.
[[nodiscard]] FetchResult fetchfile(const QString &url);

// The rules every libcurl transfer of the console follows, set on a CURL handle for url: only
// https, http, ftps, ftp and file; redirects only from http to http or https and from https to
// https (never down to plain text); FTP only over TLS (a server that does not offer TLS ends the
// transfer, it never falls back to plain FTP); peers and host names verified.
void transferrules(void *curl, const QByteArray &url);
// The protocols a transfer of url may be redirected to ("https", or "http,https" for http).
QByteArray redirectprotocols(const QByteArray &url);

// The version check window, as the navigator and the main window run it: always shown when
// asked for, automatically only when an upgrade is suggested. False when it is open already.
bool versioncheck(QWidget *owner, bool automatic);

} // namespace korv
