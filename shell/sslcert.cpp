/*
 * Manages the SSL key database and the server certificates that live on the collector, and logs
 * each step in a memo. localformshow must run first: it fixes m_col and m_server, which the
 * requests are sent with. The handlers then combine two helpers: probe asks whether a file exists,
 * and doit runs a numbered action and shows its answer. The combo box names the server whose
 * certificate is meant, which need not be m_server. Nothing about the database is remembered
 * between clicks, so its state is asked for again when it matters.
 */
#include "shell/sslcert.h"

#include "core/fileopen.h"
#include "core/request.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kKdb = QStringLiteral("dsmcert.kdb");

// The busy cursor for the length of an action.
struct BusyCursor
{
    // Qt keeps override cursors on a stack, so each one set needs its own restore. Tying the pair
    // to a scope covers early returns as well.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

Tsslcert_f::Tsslcert_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("sslcert_f"));
    setWindowTitle(QStringLiteral("SSL certificate handling"));
    capsave = windowTitle();
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto button = [this](QWidget *parent, const char *caption, const char *name, void (Tsslcert_f::*fn)()) {
        auto *b = new QPushButton(QLatin1String(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto *db = new QGroupBox(QStringLiteral("Database"), this);
    auto *dbl = new QVBoxLayout(db);
    dbl->addWidget(button(db, "Create database", "createbut", &Tsslcert_f::createbutClick));
    dbl->addWidget(button(db, "Delete database", "deletebut", &Tsslcert_f::deletebutClick));
    dbl->addWidget(button(db, "Show database content", "showbut", &Tsslcert_f::showbutClick));
    top->addWidget(db);
    auto *cert = new QGroupBox(QStringLiteral("Single server certificate"), this);
    auto *cl = new QGridLayout(cert);
    cl->addWidget(button(cert, "Add certificate for server :", "addcertbut", &Tsslcert_f::addcertbutClick), 0,
                  0);
    cl->addWidget(button(cert, "Delete certificate for server :", "delcertbut", &Tsslcert_f::delcertbutClick),
                  1, 0);
    cl->addWidget(button(cert, "Show certificate details for :", "detailsbut", &Tsslcert_f::detailsbutClick),
                  2, 0);
    servselect = new QComboBox(cert);
    servselect->setObjectName(QStringLiteral("servselect"));
    // Spans three rows because the one selection serves all three buttons beside it.
    cl->addWidget(servselect, 0, 1, 3, 1);
    bit128 = new QRadioButton(QStringLiteral("Add : use 128 bit"), cert);
    bit128->setObjectName(QStringLiteral("bit128"));
    // Radio buttons with the same parent exclude each other, so one of the two is always checked
    // and addcertbutClick needs to look at bit128 only.
    bit128->setChecked(true);
    bit256 = new QRadioButton(QStringLiteral("256 bit"), cert);
    bit256->setObjectName(QStringLiteral("bit256"));
    cl->addWidget(bit128, 3, 0);
    cl->addWidget(bit256, 3, 1);
    top->addWidget(cert);
    auto *note = new QLabel(
        QStringLiteral("Please set any TSM servers using SSL offline while manipulating their certificates"),
        this);
    note->setWordWrap(true);
    outer->addWidget(note);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    outer->addWidget(memo, 1);
    outer->addWidget(button(this, "Prereq's for using SSL", "butprereq", &Tsslcert_f::butprereqClick), 0,
                     Qt::AlignLeft);
}

void Tsslcert_f::localformshow()
{
    m_col = pmytcol >= 0 ? pmytcol : currentcol;
    const int slot = mytservnum();
    // A preset server name wins. Without one the name comes from the window's slot, and if that is
    // negative too, m_server stays empty.
    m_server = pmytserv.isEmpty() && slot >= 0 ? servarr.row(m_col)[slot].con(tservrec::conName) : pmytserv;
    servselect->clear();
    const tservrow &servers = servarr.row(m_col);
    for (int s = 0; s < tservrow::count; ++s)
        if (servers[s].inuse())
            servselect->addItem(servers[s].con(tservrec::conName));
    // With no server in use the index is -1 and currentText is empty, which makes the three
    // certificate handlers return before they send anything.
    servselect->setCurrentIndex(servselect->count() > 0 ? 0 : -1);
}

void Tsslcert_f::buildcontent()
{
    korv::BuildScope scope(*this);
}

void Tsslcert_f::add(const QString &line)
{
    memo->appendPlainText(line);
}

// Runs one action on the collector: 2 creates the database, 3 deletes it, 4 lists its content, 5
// and 8 add a 128 or 256 bit certificate, 6 deletes a certificate and 7 shows its details. The
// first cell of the answer goes to the memo; the bare return code is shown only when that cell is
// empty. Success without a text therefore adds no line, and the caller has to report the outcome.
int Tsslcert_f::doit(const QString &action, const QString &server)
{
    BusyCursor busy;
    plat::StringGrid reply;
    int rc = 0;
    // The answer of the collector tells what went wrong; the code is the caller's to judge.
    testcmd(u'Y', QStringLiteral("H"), action, server, QString::fromUtf16(korv::kBypassRc), m_server,
            korv::Receiver::of(reply), m_col, rc, this, 0);
    const QString text = reply.cell(0, 0);
    if (!text.isEmpty())
        add(QString(text).remove(u'\r'));
    else if (rc != 0)
        add(QStringLiteral("Return code=%1").arg(rc));
    return rc;
}

// Has three outcomes: present, absent, or nullopt when the collector gave no usable answer.
// Callers must stop on nullopt, because taking it for "absent" would start a creation or report a
// deletion that nobody has confirmed. The reason is already in the memo by then, except after a
// cancelled request, which stays silent.
std::optional<bool> Tsslcert_f::probe(const QString &selector, const QString &file)
{
    QByteArray raw;
    int rc = 0;
    testcmd(u'X', QStringLiteral("Z"), QStringLiteral("E"), selector, file, m_server,
            korv::Receiver::of(raw, 16), m_col, rc, this, 0);
    if (rc != 0) {
        if (!korv::lastrequestcancelled())
            add(QStringLiteral("Could not check for ") + file + QStringLiteral(": ") +
                korv::failurereason(rc, korv::collectorname(m_col)));
        return std::nullopt;
    }
    // The answer is its first byte: without it nothing is known about the file.
    if (raw.isEmpty()) {
        add(QStringLiteral("Could not check for ") + file +
            QStringLiteral(": the collector's answer was empty"));
        return std::nullopt;
    }
    // The byte is compared as a binary value: 0x00 means absent, anything else present, even the
    // character "0".
    return raw.at(0) != 0;
}

void Tsslcert_f::createbutClick()
{
    memo->clear();
    const std::optional<bool> exists = probe(QStringLiteral("2"), kKdb);
    if (!exists)
        return;
    if (*exists) {
        add(QStringLiteral("The database is already created"));
        return;
    }
    add(QStringLiteral("Creating database..."));
    if (doit(QStringLiteral("2"), {}) != 0) {
        add(QStringLiteral("The database was not created"));
        return;
    }
    add(QStringLiteral("Database was created"));
    // The listing is extra: its return code is ignored, since the database exists by now.
    doit(QStringLiteral("4"), {});
}

void Tsslcert_f::deletebutClick()
{
    memo->clear();
    const std::optional<bool> exists = probe(QStringLiteral("2"), kKdb);
    if (!exists)
        return;
    if (!*exists) {
        add(QStringLiteral("There is no database to delete"));
        return;
    }
    // Asked only once the database is known to exist, so the user never confirms a deletion that
    // has nothing to delete.
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you absolutely sure you want to delete the database ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    add(QStringLiteral("Deleting database..."));
    doit(QStringLiteral("3"), {});
    // The return code of the deletion is not used; a second look at the file decides. If the file
    // is still there, the collector's answer stays in the memo above the failure line.
    const std::optional<bool> still = probe(QStringLiteral("2"), kKdb);
    if (!still)
        return;
    if (*still) {
        add(QStringLiteral("The database was not deleted"));
        return;
    }
    memo->clear();
    add(QStringLiteral("The database was deleted"));
}

void Tsslcert_f::showbutClick()
{
    memo->clear();
    const std::optional<bool> exists = probe(QStringLiteral("2"), kKdb);
    if (!exists)
        return;
    if (!*exists)
        add(QStringLiteral("There is no database to display, first create it"));
    doit(QStringLiteral("4"), {});
}

void Tsslcert_f::addcertbutClick()
{
    memo->clear();
    const QString server = servselect->currentText();
    if (server.isEmpty())
        return;
    const bool wide = !bit128->isChecked();
    const QString file = wide ? QStringLiteral("cert256.arm") : QStringLiteral("cert.arm");
    const QString action = wide ? QStringLiteral("8") : QStringLiteral("5");
    // The file is looked for under the server's own name, for example "PROD01\cert.arm" for 128
    // bit. It has to be on the collector before the action can add it.
    const std::optional<bool> present = probe(QStringLiteral("1"), server + u'\\' + file);
    if (!present)
        return;
    if (*present) {
        add(QStringLiteral("Adding certificate..."));
        if (doit(action, server) != 0) {
            add(QStringLiteral("The certificate was not added"));
            return;
        }
        add(QStringLiteral("Getting content..."));
        doit(QStringLiteral("4"), {});
        return;
    }
    add(QStringLiteral("There is no certificate file."));
    add(QStringLiteral("You must obtain the certificate file (") + file +
        QStringLiteral(") from the ISP server"));
    add(QStringLiteral("and then place it in that servers data directory on the collector server :"));
    // The collector's folder is read for this line alone.
    plat::StringGrid folder;
    int rc = 0;
    testcmd(u'O', QStringLiteral("F"), {}, {}, {}, m_server, korv::Receiver::of(folder), m_col, rc, this, 0);
    // A failure here replaces just the folder line; the rest of the instructions is still shown.
    if (rc == 0)
        add(u'(' + folder.cell(0, 0) + server + u')');
    else if (!korv::lastrequestcancelled())
        add(QStringLiteral("(the collector's folder could not be read: ") +
            korv::failurereason(rc, korv::collectorname(m_col)) + u')');
    add(QString());
    add(QStringLiteral("Then try again"));
}

void Tsslcert_f::delcertbutClick()
{
    memo->clear();
    const QString server = servselect->currentText();
    if (server.isEmpty())
        return;
    add(QStringLiteral("Deleting certificate..."));
    // A refusal keeps the collector's answer (or its return code) above the outcome.
    if (doit(QStringLiteral("6"), server) != 0) {
        add(QStringLiteral("Certificate was not deleted"));
    } else {
        memo->clear();
        add(QStringLiteral("Certificate was deleted"));
    }
    // Listed after a refusal too, so the user sees what the database holds now in either case.
    add(QStringLiteral("Getting content..."));
    doit(QStringLiteral("4"), {});
}

void Tsslcert_f::detailsbutClick()
{
    memo->clear();
    const QString server = servselect->currentText();
    if (server.isEmpty())
        return;
    add(QStringLiteral("Getting details..."));
    // The return code can be dropped because doit has already written the details or the error to
    // the memo.
    doit(QStringLiteral("7"), server);
}

void Tsslcert_f::butprereqClick()
{
    // Leaves the memo alone, unlike the other buttons, so earlier results stay readable beside the
    // document.
    korv::openprogramfile(QStringLiteral("sslsetup.rtf"));
}
