/*
 * Turns one column or one row of a grid into a single string and puts it on the clipboard. The
 * dialog holds three pairs of radio buttons, and doitbutClick reads one button of each pair and
 * passes the answers to exporttext, which knows nothing of the dialog. The grid, cell position and
 * format code are public fields that the opener fills in before the button is pressed.
 */
#include "display/exportsetup.h"

#include "display/gridsource.h"
#include "wire/formatters.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korv {

QString exporttext(const GridSource &grid, int selcol, int selrow, int selformat, bool column, bool crlf,
                   bool formatted)
{
    const QString sep = crlf ? QStringLiteral("\r\n") : QStringLiteral(",");
    QString text;
    // Every value gets a separator in front, the first one too, and the return below cuts that one
    // off. Cells "a", "" and "b" build ",a,,b" and give "a,,b", so an empty cell keeps its place.
    auto add = [&](const QString &cell) {
        text += sep;
        text += formatted ? formatcell(selformat, cell, grid.locale()) : cell;
    };
    if (column) {
        for (int r = 0; r < grid.rowcount(); ++r)
            add(grid.cell(selcol, r));
    } else {
        // The format code belongs to the selected column, while a row runs across columns of
        // different kinds, so it is dropped here.
        selformat = -1;
        // A row outside the grid adds nothing, and the result is an empty string.
        if (selrow >= 0 && selrow < grid.rowcount())
            for (int c = 0; c < grid.columncount(); ++c)
                add(grid.cell(c, selrow));
    }
    // Cuts one character for a comma and two for CR LF; with no values there is nothing to cut and
    // the text stays empty.
    return text.mid(sep.size());
}

} // namespace korv

namespace {

QRadioButton *radio(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    // Radio buttons exclude one another among those with the same parent, so parent has to be the
    // group box. With the dialog as parent all six would form one choice.
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    layout->addWidget(r);
    return r;
}

} // namespace

Texportsetup_f::Texportsetup_f(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("exportsetup_f"));
    setWindowTitle(QStringLiteral("Export data to the clipboard"));
    auto group = [this](const QString &title) {
        auto *box = new QGroupBox(title, this);
        // The layout is set here because radio is handed box->layout() right afterwards.
        box->setLayout(new QVBoxLayout);
        return box;
    };
    QGroupBox *what = group(QStringLiteral("Data to export"));
    exportcol = radio(what, what->layout(), "exportcol", QStringLiteral("Column"));
    exportrow = radio(what, what->layout(), "exportrow", QStringLiteral("Row"));
    QGroupBox *sep = group(QStringLiteral("Separator"));
    usecomma = radio(sep, sep->layout(), "usecomma", QStringLiteral("Comma"));
    usecrlf = radio(sep, sep->layout(), "usecrlf", QStringLiteral("CRLF"));
    QGroupBox *format = group(QStringLiteral("Format"));
    userawdata = radio(format, format->layout(), "userawdata", QStringLiteral("Raw data"));
    useformatteddata = radio(format, format->layout(), "useformatteddata", QStringLiteral("Formatted data"));
    // One button of each pair starts checked. doitbutClick asks just one of the two and takes the
    // other as its opposite.
    exportcol->setChecked(true);
    usecomma->setChecked(true);
    userawdata->setChecked(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);
    doitbut = new QPushButton(QStringLiteral("Do it"), this);
    doitbut->setObjectName(QStringLiteral("doitbut"));
    cancelbut = new QPushButton(QStringLiteral("Exit"), this);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    connect(doitbut, &QPushButton::clicked, this, &Texportsetup_f::doitbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QDialog::reject);

    auto *groups = new QHBoxLayout;
    groups->addWidget(what);
    groups->addWidget(sep);
    groups->addWidget(format);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(doitbut);
    buttons->addWidget(cancelbut);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(Memo1);
    main->addLayout(buttons);
}

void Texportsetup_f::doitbutClick()
{
    // The dialog does not own grid, which must still exist when the button is pressed. A negative
    // column stops a row export as well.
    if (!grid || selcol < 0)
        return;
    const QString text = korv::exporttext(*grid, selcol, selrow, selformat, exportcol->isChecked(),
                                          usecrlf->isChecked(), useformatteddata->isChecked());
    Memo1->setPlainText(text);
    Memo1->selectAll();
    // The clipboard gets the string itself and not the content of Memo1, since a text edit keeps
    // its lines as blocks and would lose the CR LF pairs.
    QGuiApplication::clipboard()->setText(text);
}
