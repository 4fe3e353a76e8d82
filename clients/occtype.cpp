/*
 * Turns a click on one of three radio buttons into the name of an occupancy column and, through
 * placeoccradios, into a rebuild of the window that sums this column.
 */
#include "clients/occtype.h"

#include "display/jtform.h"
#include "display/listwin.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korv {

QString occtypecolumn(int tag)
{
    switch (tag) {
    case 2:
        return QStringLiteral("logical_mb");
    case 3:
        return QStringLiteral("reporting_mb");
    default:
        return QStringLiteral("physical_mb");
    }
}

OccTypeRadios::OccTypeRadios(QWidget *parent, std::function<void(const QString &)> chosen)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const char *names[] = {"physical", "logical", "reporting"};
    const char *captions[] = {"Physical", "Logical", "Reporting"};
    for (int i = 0; i < 3; ++i) {
        radio[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        radio[i]->setObjectName(QString::fromLatin1(names[i]));
        row->addWidget(radio[i]);
        const int tag = i + 1;
        // clicked comes only from the user, so checking the first radio below runs no callback
        // while the window is still being built.
        connect(radio[i], &QRadioButton::clicked, this, [chosen, tag] { chosen(occtypecolumn(tag)); });
    }
    radio[0]->setChecked(true);
    row->addStretch(1);
}

// occtype is kept as a pointer and must live as long as the radios. It is set before updatecontent
// because the rebuild reads it for its select.
OccTypeRadios *placeoccradios(Tjtform *window, ListBlock *list, QString *occtype)
{
    auto *radios = new OccTypeRadios(window, [window, occtype](const QString &column) {
        if (window->busy())
            return;
        *occtype = column;
        window->updatecontent();
    });
    list->layout->insertWidget(1, radios);
    return radios;
}

} // namespace korv
