/*
 * Runs a connection test and writes its findings line by line into a read-only text box. do_test
 * works outwards from the console: the collector's definition, a probe, the version, then a query
 * to each in-use server not set offline by hand. Failing either of the first two ends the test,
 * while a failed version request or server query is reported and the test goes on.
 */
#include "shell/test.h"

#include "core/request.h"
#include "platform/stringgrid.h"
#include "shell/setlogic.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ttest_f::Ttest_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("test_f"));
    setWindowTitle(QStringLiteral("Connection test"));
    capsave = windowTitle();
    auto *lay = new QVBoxLayout(this);
    list = new QPlainTextEdit(this);
    list->setObjectName(QStringLiteral("list"));
    list->setReadOnly(true);
    lay->addWidget(list, 1);
    submitbut = new QPushButton(QStringLiteral("Test connection"), this);
    submitbut->setObjectName(QStringLiteral("submitbut"));
    lay->addWidget(submitbut, 0, Qt::AlignLeft);
    connect(submitbut, &QPushButton::clicked, this, &Ttest_f::submitbutClick);
}

void Ttest_f::buildcontent()
{
    korv::BuildScope scope(*this);
}

void Ttest_f::submitbutClick()
{
    do_test();
}

void Ttest_f::do_test()
{
    // Qt stacks override cursors, so each way out of this method has to restore once, or the wait
    // cursor stays.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    list->clear();
    auto add = [this](const QString &line) { list->appendPlainText(line); };
    // Read once, so the whole test stays with one collector even if the current one changes
    // meanwhile.
    const int col = currentcol;
    if (col < 0 || col >= tcolarr::count || !colarr[col].inuse()) {
        add(QStringLiteral("Collector is NOT defined"));
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    add(QStringLiteral("Collector is defined at : %1 - %2").arg(colarr[col].host()).arg(colarr[col].port()));
    QByteArray probe;
    int rc = 0;
    testcmd(u'X', QStringLiteral("E"), {}, {}, {}, {}, korv::Receiver::of(probe, 16), col, rc, this, 0);
    // Success is judged by the bytes received, not by rc, which just supplies the reason; after a
    // cancelled request no reason is added.
    if (probe.isEmpty()) {
        add(QStringLiteral("There is NO connection to the collector"));
        if (rc != 0 && !korv::lastrequestcancelled())
            add(QStringLiteral("The probe failed: ") + korv::failurereason(rc, korv::collectorname(col)));
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    add(QStringLiteral("Connection to collector is OK"));
    const korv::HelloResult hello = korv::hello(col);
    if (hello.rc == 0 && !hello.version.isEmpty())
        add(QStringLiteral("Collector version : ") + hello.version);
    else if (hello.rc != 0 && !korv::lastrequestcancelled())
        add(QStringLiteral("The collector version could not be read: ") +
            korv::failurereason(hello.rc, korv::collectorname(col)));
    const QString admin = korv::credentials().admin();
    const tservrow &servers = servarr.row(col);
    for (int s = 0; s < tservrow::count; ++s) {
        const tservrec &rec = servers[s];
        if (!rec.inuse() || rec.perm())
            continue;
        const QString name = rec.con(tservrec::conName);
        add(QStringLiteral(" "));
        add(QStringLiteral("Testing server : ") + name);
        plat::StringGrid reply;
        // Cleared per server so that an earlier failure cannot show up in this server's line.
        rc = 0;
        testcmd(u'C', QStringLiteral("q stat"), {}, {}, {}, name, korv::Receiver::of(reply), col, rc, this,
                0);
        add(korv::conntestline(rc, name, admin));
    }
    add(QStringLiteral(" "));
    add(QStringLiteral("Test is finished"));
    QGuiApplication::restoreOverrideCursor();
}
