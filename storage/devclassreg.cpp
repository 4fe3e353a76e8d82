// The registration of the device class window, the storage rule windows and their define and
// update dialogs, each with the demo object or the values its smoke test runs on.
#include "storage/registration.h"

#include "core/registry.h"
#include "storage/devclass.h"
#include "storage/devclassdlg.h"
#include "storage/stgruledlg.h"
#include "storage/stgrules.h"

#include <deque>
#include <vector>

namespace korv {

namespace {

// The demo class of each update dialog's device type.
const std::pair<const char *, const char *> kDemoClasses[] = {
    {"3570", "TYPE3570"},       {"3590", "TYPE3590"},       {"3592", "TYPE3592"},
    {"4mm", "TYPE4MM"},         {"8mm", "TYPE8MM"},         {"centera", "TYPECENTERA"},
    {"dlt", "TYPEDLT"},         {"dtf", "TYPEDTF"},         {"ecart", "TYPEECART"},
    {"file", "FILECLASS"},      {"gentape", "TYPEGENTAPE"}, {"lto", "LTOCLASS"},
    {"nas", "TYPENAS"},         {"worm", "TYPEOPTICAL"},    {"qic", "TYPEQIC"},
    {"remfile", "TYPEREMFILE"}, {"server", "SERVERCLASS"},  {"volsafe", "TYPEVOLSAFE"}};

// Gives an update dialog an existing class to open on, in r.t1, and a define dialog a class name
// to enter, in r.values. An update type without a row in kDemoClasses leaves r.t1 as constructed,
// so a new update dialog needs a row there too.
SmokeRecipe devcrecipe(const DevcDialogDesc &d)
{
    SmokeRecipe r;
    r.ownerwin = Tdevclass_f::kWinnum;
    // Cutting nine characters in front and two behind leaves the type: "Tupddevc_lto_f" gives
    // "lto", which finds LTOCLASS. The define names go through the same cut, so their prefix has
    // to be nine characters long as well.
    const QString type = QLatin1String(d.cls).mid(9).chopped(2); // "Tupddevc_" + type + "_f"
    if (d.spec.update) {
        for (const auto &[t, cls] : kDemoClasses)
            if (type == QLatin1String(t))
                r.t1 = QLatin1String(cls);
    } else {
        r.values = {{QStringLiteral("classname"), QStringLiteral("SMOKE_") + type.toUpper()}};
    }
    return r;
}

// The demo rule or subrule of each update dialog, the values of each define dialog.
SmokeRecipe rulerecipe(const RuleDialogDesc &d)
{
    SmokeRecipe r;
    r.ownerwin = d.kind == RuleDialogDesc::DefSub || d.kind == RuleDialogDesc::UpdSub
                     ? Tstgsubrules_f::kWinnum
                     : Tstgrules_f::kWinnum;
    static const std::pair<const char *, const char *> rules[] = {{"Tupdstgruletier_f", "TIERDIR"},
                                                                  {"Tupdstgruleaudit_f", "AUDITDIR"},
                                                                  {"Tupdstgrulededup_f", "DEDUPDIR"},
                                                                  {"Tupdstgrulereclaim_f", "RECLDIR"}};
    // The whole class name has to match; a dialog outside this table keeps r.t1 as constructed.
    // The subrule update gets its names in the switch below.
    for (const auto &[cls, rule] : rules)
        if (QLatin1String(d.cls) == QLatin1String(cls))
            r.t1 = QLatin1String(rule);
    switch (d.kind) {
    case RuleDialogDesc::DefRule:
        // Eleven characters go in front and two behind: a name built like "Tupdstgruletier_f"
        // leaves "tier", and the rule is called SMOKE_TIER.
        r.values = {{QStringLiteral("rulename"),
                     QStringLiteral("SMOKE_") + QString::fromLatin1(d.cls).mid(11).chopped(2).toUpper()}};
        break;
    case RuleDialogDesc::DefSub:
        r.values = {{QStringLiteral("srulename"), QStringLiteral("SMOKESUB")},
                    {QStringLiteral("nodename"), QStringLiteral("SMOKENODE")}};
        break;
    case RuleDialogDesc::UpdSub:
        r.t1 = QStringLiteral("TIERDIR");
        r.t2 = QStringLiteral("KEEPNODE1");
        r.values = {{QStringLiteral("maxpr"), QStringLiteral("3")}};
        break;
    // The rule to update was already put into r.t1 by the loop above, and no field values are
    // preset.
    case RuleDialogDesc::UpdRule:
        break;
    }
    return r;
}

// W needs a constructor taking owner, crosscap and window number. The recipe carries the window
// number alone.
template <class W> void registerlist(const char *name, int win)
{
    SmokeRecipe recipe;
    recipe.win = win;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

} // namespace

void registerstgrules()
{
    registerlist<Tstgrules_f>("Tstgrules_f", Tstgrules_f::kWinnum);
    registerlist<Tstgsubrules_f>("Tstgsubrules_f", Tstgsubrules_f::kWinnum);
    // The factory below captures d by reference, which means the entry behind the span and not a
    // copy, so the descriptors must outlive this loop.
    for (const RuleDialogDesc &d : ruledialogs()) {
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        registerdialog({QLatin1String(d.cls),
                        [&d](QWidget *owner) -> Teditform * { return new Tstgruledlg_f(owner, d); },
                        rows.back(), rulerecipe(d)});
    }
}

void registerdevclasses()
{
    registerlist<Tdevclass_f>("Tdevclass_f", Tdevclass_f::kWinnum);
    // Tdevcdlg_f stores only a reference to its descriptor, so the entries behind devcdialogs()
    // must live as long as the dialogs made from them.
    for (const DevcDialogDesc &d : devcdialogs()) {
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        registerdialog({QLatin1String(d.cls),
                        [&d](QWidget *owner) -> Teditform * { return new Tdevcdlg_f(owner, d); }, rows.back(),
                        devcrecipe(d)});
    }
}

} // namespace korv
