/*
 * Builds the period frame and its button as children of w and hands both back through the pointer
 * arguments.
 */
#include "reports/periodrow.h"

#include "display/jtform.h"
#include "display/perselect.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace korv {

QHBoxLayout *periodrow(Tjtform *w, Tperselect_f **period, QPushButton **go, const char *gocaption)
{
    auto *row = new QHBoxLayout;
    *period = new Tperselect_f(w);
    (*period)->setObjectName(QStringLiteral("perselect"));
    *go = new QPushButton(QLatin1String(gocaption), w);
    (*go)->setObjectName(QStringLiteral("gobut"));
    row->addWidget(*period);
    row->addWidget(*go);
    row->addStretch(1);
    // With w as the connection's context, the handler cannot run after the window is destroyed.
    QObject::connect(*go, &QPushButton::clicked, w, [w] {
        if (!w->busy())
            w->updatecontent();
    });
    return row;
}

} // namespace korv
