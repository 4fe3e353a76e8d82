#pragma once
// Reading client files of a node without the agent: FTP and SFTP copies through libcurl
// (read only, into one file of the data folder that is replaced only after a whole transfer),
// and Windows share paths, reached as a locally mounted folder.

#include <QString>

namespace korv {

struct RemoteFetch
{
    bool sftp = false;
    QString contact; // the host (FTP) or host[:port] (SFTP)
    QString user;
    QString password;
    QString folder; // absolute folder on the node
    QString file;
    bool ipv6 = false;
    int ftpport = 21;
    int connecttimeout = 15; // seconds
    QString target;          // replaced by the copy only when the transfer is whole
    QString knownhosts;      // SFTP host keys trusted so far
};

// The FTP URL: the absolute folder kept through "%2F".
QString remotefetchftpurl(const QString &host, int port, const QString &folder, const QString &file);
// The SFTP URL of host, port and the file in the folder.
QString remotefetchsftpurl(const QString &host, int port, const QString &folder, const QString &file);

// Copies the file; empty on success, else the message to show ("ftp exception : ...",
// "SFTP error getting file, message=..."). An SFTP host key not yet known is shown with its
// SHA256 fingerprint and kept only when the user accepts it; a changed key is refused.
QString remotefetch(const RemoteFetch &spec);

// A file behind a Windows share path ("\\host\c$\dir\file", reached by SMB), or a local
// mounted path.
struct ShareFile
{
    QString local;    // the local path, empty for a share path
    QString url;      // "smb://host/c$/dir/file" for a share path
    QString user;     // the share's account ("DOMAIN\\user" or "user")
    QString password;
    int port = 0;     // 0: the SMB default (tests give another)
};
ShareFile sharefile(const QString &path, const QString &user = {}, const QString &password = {});
bool shareread(const ShareFile &file, QString &text);
bool sharewrite(const ShareFile &file, const QString &text, QString *why);

} // namespace korv
