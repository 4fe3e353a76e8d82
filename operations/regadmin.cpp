/*
 * Builds the dialog from the shared administrator controls and turns its fields into command text,
 * which korv::regadmincommand() composes and showrefusal() receives before it is returned.
 */
#include "operations/regadmin.h"

#include "operations/adminforms.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const korv::DialogSpec kSpec{
    .caption = "Register new administrator", .controls = korv::admincontrols(false), .verb = "reg admin"};

} // namespace

Tregadmin_f::Tregadmin_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("regadmin_f"));
}

std::span<const Teditformrec> Tregadmin_f::table()
{
    // Static, because the returned span only points into the vector.
    static const std::vector<Teditformrec> rows = korv::editrows(korv::admincontrols(false));
    return rows;
}

QString Tregadmin_f::command() const
{
    const korv::AdminCommand c = korv::regadmincommand(edit("adminname")->text(), edit("password")->text(),
                                                       combo("forcep")->currentText(), cmdarg);
    korv::showrefusal(c);
    return c.text;
}
