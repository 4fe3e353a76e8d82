/*
 * Warns that a select may have failed on a 6.1 server and shows the details for copying.
 * showbadselect builds the memo text first and hands it to the UI port together with a function
 * that opens the dialog, so the port has the text without needing the dialog itself.
 */
#include "badselect.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tbadselect_f::Tbadselect_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tbadselect_f"));
    setWindowTitle(QStringLiteral("Problem with TSM 6.1"));
    auto *text = new QLabel(explanation(), this);
    text->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    closebut = korv::onebutton(this, QStringLiteral("Close"), "closebut");
    auto *col = new QVBoxLayout(this);
    col->addWidget(text);
    col->addWidget(Memo1, 1);
    // The button's parent is its button box, and that whole row goes into the layout.
    col->addWidget(closebut->parentWidget());
    // onebutton leaves its button unconnected, so closing is wired here.
    connect(closebut, &QPushButton::clicked, this, &QDialog::accept);
}

QString Tbadselect_f::explanation()
{
    return QStringList{
        QStringLiteral("Korvane has issued a select statement to your TSM server which is version 6.1."),
        QStringLiteral("Unfortunately, the handling of select statements in TSM 6.1 is not 100 % reliable and has not worked "),
        QStringLiteral("properly with this select."),
        QStringLiteral("This means that the function you initiated will probably fail."),
        QString(),
        QStringLiteral("We strongly suggest that you copy/paste the information below into an error report and send it to Deduzu for "),
        QStringLiteral("correction."),
    }.join(u'\n');
}

// Blank cells are skipped: a select followed by the cells "A", "" and "B" gives three lines. An
// empty grid gives the select alone.
QString Tbadselect_f::memotext(const QString &p1, const plat::StringGrid &grid)
{
    QStringList lines{p1};
    for (int r = 0; r < grid.rowCount(); ++r)
        if (!grid.cellIsEmpty(0, r))
            lines << grid.cell(0, r);
    return lines.join(u'\n');
}

void showbadselect(const QString &p1, const plat::StringGrid &grid)
{
    const QString memo = Tbadselect_f::memotext(p1, grid);
    // The function refers to memo by reference, so it must not be run after this call has
    // returned. The answer is Ok however the dialog was closed.
    plat::ui().modalDialog(QStringLiteral("Problem with TSM 6.1"), memo, [&memo] {
        Tbadselect_f dlg;
        dlg.Memo1->setPlainText(memo);
        dlg.exec();
        return plat::Answer::Ok;
    });
}
