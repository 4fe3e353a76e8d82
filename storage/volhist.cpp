/*
 * Searches the volume history table by entry type, volume and period and shows the hits in a list
 * block. The "Go" button and an opening with a volume both lead to builddata, which turns the
 * controls into a where clause through volhistwhere and sends nothing if that clause is refused.
 * builddata reads the volume from its field, not from initselect, so localformshow has to fill the
 * field before buildcontent runs.
 */
#include "storage/volhist.h"

#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korv {

// Conditions are collected first and joined at the end, so " where " appears only when there is at
// least one. Type "DBDump", volume " a001 " and no period give " where type='DBDUMP' and
// volume_name=" followed by the quoted A001.
Quoted volhistwhere(const QString &type, const QString &volume, const QString &period)
{
    QStringList parts;
    if (type != u"All")
        parts << QStringLiteral("type='") + type.toUpper() + u'\'';
    // A field holding only blanks sets no condition instead of searching for a blank name.
    if (!volume.trimmed().isEmpty()) {
        const Quoted q = sqlstring(u"Volume", volume.trimmed().toUpper());
        if (!q)
            return q;
        parts << QStringLiteral("volume_name=") + q.text;
    }
    // The period goes directly behind the column name, so it must bring its own operator and
    // spacing.
    if (!period.isEmpty())
        parts << QStringLiteral("date_time") + period;
    return {parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and ")),
            QString()};
}

} // namespace korv

Tvolhist_f::Tvolhist_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("volhist_f"));
    setWindowTitle(QStringLiteral("Volume history"));
    capsave = windowTitle();
    using korv::ListColumn;
    const auto c = [](const char *caption, int width, int code, const char *select, bool text = true) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, text);
    };
    list = new korv::ListBlock(
        this,
        {c("Server", 80, -1, ""), c("Date", 120, -8, "date_time"), c("Volume", 100, -1, "volume_name"),
         c("Type", 80, -1, "type"), c("Dev. class", 80, -1, "devclass"),
         c("Backup ser.", 70, -1, "backup_series", false),
         c("Backup oper.", 80, -1, "backup_operation", false), c("Vol. seq.", 55, -1, "volume_seq", false),
         c("Location", 120, -1, "location"), c("Command", 120, -1, "command")},
        {}, {}, korv::kStatusLine);
    hg = list->hg;

    auto *row = new QHBoxLayout;
    typecombo = new QComboBox(this);
    typecombo->setObjectName(QStringLiteral("typecombo"));
    // "All" must keep this exact spelling, because volhistwhere compares it with case. The other
    // entries go into the select upper-cased, so they have to be type names the server uses.
    typecombo->addItems({QStringLiteral("All"), QStringLiteral("Backupset"), QStringLiteral("Backupfull"),
                         QStringLiteral("Backupincr"), QStringLiteral("DBDump"), QStringLiteral("DBRpf"),
                         QStringLiteral("DBSnapshot"), QStringLiteral("Export"), QStringLiteral("Remote"),
                         QStringLiteral("RPFile"), QStringLiteral("RPFSnapshot"), QStringLiteral("STGDelete"),
                         QStringLiteral("STGNew"), QStringLiteral("STGReuse")});
    edvol = new QLineEdit(this);
    edvol->setObjectName(QStringLiteral("edvol"));
    inclpselect = new QCheckBox(QStringLiteral("Period :"), this);
    inclpselect->setObjectName(QStringLiteral("inclpselect"));
    pselect = new Tperselect_f(this);
    pselect->setObjectName(QStringLiteral("pselect"));
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(new QLabel(QStringLiteral("Entry type :"), this));
    row->addWidget(typecombo);
    row->addWidget(new QLabel(QStringLiteral("Volume :"), this));
    row->addWidget(edvol);
    row->addWidget(inclpselect);
    row->addWidget(pselect);
    row->addWidget(gobut);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // A click while the window is busy is dropped, not queued.
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            builddata();
    });
    Loaded();
}

void Tvolhist_f::localformshow()
{
    // Opened with a volume (from the volumes window): that volume's history.
    if (!initselect.isEmpty())
        edvol->setText(initselect);
}

void Tvolhist_f::buildcontent()
{
    // Opened with a volume: its history at once; otherwise only "Go" builds, and aimed at other
    // servers the window shows nothing of those it no longer targets.
    if (!initselect.isEmpty()) {
        builddata();
        return;
    }
    korv::BuildScope scope(*this);
    list->newrows();
    list->show();
}

void Tvolhist_f::builddata()
{
    // An unticked box passes an empty period, whatever the period control holds.
    const korv::Quoted where = korv::volhistwhere(typecombo->currentText(), edvol->text(),
                                                  inclpselect->isChecked() ? pselect->period() : QString());
    // Returning before the build scope opens leaves the rows of the previous search standing
    // behind the message.
    if (!where) {
        plat::showMessage(QStringLiteral("Error"), where.error);
        return;
    }
    korv::BuildScope scope(*this);
    const korv::RequestResult r = list->select(scope, QStringLiteral(" from volhistory") + where.text);
    // The tag is the number of filled rows; rowCount would not do, as a grid without data can
    // still have a blank row.
    list->show(korv::countline(r, hg->buildgrid().tag(), QStringLiteral("%1 entries")));
}
