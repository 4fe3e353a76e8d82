#pragma once
// The debug trace "KORV_viewer.log" and the error log "errorlog.txt" in the user data folder.
//
// Trace lines come from the GUI thread, request workers and command threads; one lock keeps
// every line whole. With tracing off a trace call costs one flag test. Nothing written here
// ever holds a password: request credentials and passwords inside commands are masked.

#include <QString>

namespace plat {
class StringGrid;
}
namespace proto {
struct Request;
}

// Opens "KORV_viewer.log" in folder (ending with "/"), emptying a file left from before, and
// writes "debuglevel = " and the console's version. False (tracing stays off) when the file
// cannot be opened.
bool startdebuglog(const QString &folder);
void stopdebuglog();
bool debuglogon();

// One line: date and time, two blanks, text. Passwords inside text are masked.
void tracelog(const QString &text);
// The heading as a trace line, then one line per row: every cell followed by " - ", no time.
void tracegrid(const QString &heading, const plat::StringGrid &grid);

// Opens "errorlog.txt" in folder for appending and holds it until closeerrorlog(). False, with
// the reason in error, when another console already holds it or it cannot be opened.
bool openerrorlog(const QString &folder, QString *error = nullptr);
void closeerrorlog();
// Appends a line and tells the user that an error was logged (GUI thread only).
void errorlog(const QString &text);

namespace korv {

// The text with every password in it replaced by "*****": the password positions of
// "register/update admin/node", "set serverpassword", "set ldappassword", and any "...password=" style parameter.
QString maskpasswords(const QString &text);

// The request as one trace line: its fields joined by " | ", the credential fields masked and
// passwords inside the parameters masked; an upload shows its sub-code and size only.
QString tracerequest(const proto::Request &request);

} // namespace korv
