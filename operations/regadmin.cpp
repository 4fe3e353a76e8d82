#include "operations/regadmin.h"

#include "operations/adminforms.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
using enum korv::Ctl;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "adminname", .label = "Administrator name :", .maxlen = 64, .help = "#209001"},
    {.name = "password", .label = "Password :", .kind = Password, .maxlen = 64, .help = "#209002"},
    {.name = "forcep", .label = "Force password reset :", .kind = List, .items = "No|Yes", .deflt = "No", .help = "#209003"},
    {.name = "con", .label = "Contact :", .ctlno = 2, .colname = "contact", .maxlen = 255, .help = "#209004"},
    {.name = "passe", .label = "Password expiration (days) :", .ctlno = 1, .colname = "passexp", .maxlen = 5, .help = "#209005"},
    {.name = "emailaddress", .label = "Email address :", .ctlno = 3, .colname = "email_address", .vers = 550, .maxlen = 64, .help = "#209006"},
    {.name = "auth", .label = "Authentication :", .kind = List, .ctlno = 4, .colname = "auth", .vers = 633, .items = "Local|LDAP", .deflt = "Local", .help = "#209007"},
    {.name = "ssl", .label = "SSL required :", .kind = List, .ctlno = 5, .colname = "sslreq", .vers = 633, .items = "Yes|No|Default", .deflt = "Default", .help = "#209008"},
    {.name = "alert", .label = "Alert :", .kind = List, .ctlno = 6, .colname = "alert_email", .vers = 710, .items = "Yes|No", .deflt = "No", .help = "#209009"},
    {.name = "sessionsec", .label = "Session security:", .kind = List, .ctlno = 7, .colname = "session_security", .vers = 812, .items = "Transitional|Strict", .deflt = "Transitional", .help = "#209010"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Register new administrator", .controls = kControls, .verb = "reg admin"};

} // namespace

Tregadmin_f::Tregadmin_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("regadmin_f"));
}

std::span<const Teditformrec> Tregadmin_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

QString Tregadmin_f::command() const
{
    const korv::AdminCommand c = korv::regadmincommand(edit("adminname")->text(), edit("password")->text(),
                                                       combo("forcep")->currentText(), cmdarg);
    korv::showrefusal(c);
    return c.text;
}
