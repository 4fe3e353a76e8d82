/*
 * Builds the define and update dialogs of the device classes from tables instead of one class per
 * dialog. kCatalogue describes each control once; table() merges it with what a dialog changes,
 * and build() collects the results as descriptors, made once and kept until the program ends.
 * Tdevcdlg_f runs any of them: picklists loads the library or server list, filled adjusts defaults
 * and values, command writes the define command. For updates filled also records in m_shown the
 * capacities as displayed, and okbutClick later uses them to leave unchanged ones out of the
 * command.
 */
#include "storage/devclassdlg.h"

#include "core/picklists.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLineEdit>

#include <deque>
#include <vector>

namespace korv {

namespace {

using enum Ctl;
using enum Val;

// The controls the family shares, by parameter: label, kind, help key and value range.
// clang-format off
const DialogControl kCatalogue[] = {
    {.name = "classname", .label = "Device class name :", .maxlen = 30, .help = "#207001", .required = true},
    {.name = "libr", .label = "Library :", .kind = List, .help = "#207002"},
    {.name = "format", .label = "Format :", .kind = Combo, .help = "#207003"},
    {.name = "estcap", .label = "Estimated capacity :", .help = "#207004"},
    {.name = "prefix", .label = "Prefix :", .maxlen = 8, .help = "#207005"},
    {.name = "mountr", .label = "Mountretention :", .help = "#207006", .val = Number, .lo = 0, .hi = 9999},
    {.name = "mountw", .label = "Mountwait :", .help = "#207007", .val = Number, .lo = 0, .hi = 9999},
    {.name = "mountl", .label = "Mountlimit :", .help = "#207008", .val = Number, .lo = 0, .hi = 4096, .words = "DRIVES"},
    {.name = "dir", .label = "Directory :", .maxlen = 255, .help = "#207009"},
    {.name = "share", .label = "Shared :", .kind = List, .items = "NO|YES", .help = "#207010"},
    {.name = "maxcap", .label = "Maximum capacity :", .help = "#207011"},
    {.name = "devt", .label = "Device type :", .kind = List, .items = "OPTICAL|WORM|WORM12|WORM14", .help = "#207012"},
    {.name = "twos", .label = "Twosided :", .kind = List, .items = "NO|YES", .help = "#207014"},
    {.name = "servern", .label = "Server name :", .kind = List, .help = "#207015"},
    {.name = "retryp", .label = "Retry period :", .help = "#207017", .val = Number, .lo = 0, .hi = 9999},
    {.name = "retryi", .label = "Retry interval :", .help = "#207018", .val = Number, .lo = 1, .hi = 9999},
    {.name = "worm", .label = "WORM :", .kind = List, .items = "NO|YES", .help = "#207019"},
    {.name = "scalecap", .label = "Scaled capacity :", .kind = List, .help = "#207020"},
    {.name = "drivee", .label = "Drive encryption :", .kind = Combo, .help = "#207021"},
    {.name = "lbp", .label = "LB Protect :", .kind = Combo, .items = "Readwrite|Writeonly|No", .help = "#207023"},
    {.name = "hla", .label = "High level address :", .maxlen = 255, .help = "#246002"},
    {.name = "mincap", .label = "Minimum capacity :", .help = "#246003"},
};
// clang-format on

// One control of a dialog: the catalogue's row with what the dialog changes.
struct P
{
    // Has to be the name of a catalogue row, which table() looks up. The fields are given by
    // position in the tables below, so their order here cannot change without changing those
    // tables.
    const char *name;
    // The column also decides the start state in filled: a choice in an update dialog without one
    // begins with nothing chosen.
    const char *col = "";   // select column (update dialogs)
    int vers = 0;           // lowest ISP version
    const char *items = ""; // "" keeps the catalogue's items
    // Replaces the catalogue's default even when empty, unlike items and help. A choice in a
    // define dialog without one begins with nothing chosen, except the library and server lists.
    const char *deflt = ""; // default text or item; "" none selected
    const char *help = "";  // "" keeps the catalogue's key
    // An int rather than a Ctl so that -1 can stand for "not given"; hence the converted constants
    // kList and kChoice.
    int kind = -1;          // -1 keeps the catalogue's kind, else a Ctl
};

// Every table lives as long as the program: the dialogs and their registration point into it.
std::deque<std::vector<DialogControl>> &tables()
{
    // Adding to the end of a deque leaves references to its elements valid, so spans handed out
    // earlier survive each new table. It is also complete before the descriptor list in all(), and
    // statics are destroyed in reverse order, so the tables outlast the descriptors that point
    // into them.
    static std::deque<std::vector<DialogControl>> t;
    return t;
}

// A dialog's table: its class name edit, then its parameters numbered in command order.
std::span<const DialogControl> table(std::initializer_list<P> params, bool update,
                                     const char *namectl = "classname", const char *namehelp = "#207001")
{
    // Row 0 is the class name and the parameters follow; filled relies on this when it takes the
    // first row as the name control.
    std::vector<DialogControl> rows;
    // The class name must remain the first catalogue row, as it is taken by position and not
    // looked up.
    DialogControl name = kCatalogue[0];
    name.name = namectl;
    name.help = namehelp;
    name.required = !update; // an update dialog shows the name it was opened for, read-only
    rows.push_back(name);
    // Counted up before use, so the first parameter gets 1. filled uses the number as an index
    // into colnum and treats only rows above 0 as parameters, so moving a parameter also changes
    // its number.
    int no = 0;
    for (const P &p : params) {
        // Stays null for a name the catalogue lacks; the assertion below catches such a typing
        // error in debug builds.
        const DialogControl *base = nullptr;
        for (const DialogControl &c : kCatalogue)
            if (qstrcmp(c.name, p.name) == 0)
                base = &c;
        Q_ASSERT(base);
        // Works on a copy, so that a dialog's changes do not reach the others sharing the row. For
        // {"share", "", 0, "", "NO"} the copy keeps the items "NO|YES" and the help key, and gets
        // "NO" as its default.
        DialogControl c = *base;
        c.ctlno = ++no;
        c.colname = p.col;
        c.vers = p.vers;
        if (*p.items)
            c.items = p.items;
        c.deflt = p.deflt;
        if (*p.help)
            c.help = p.help;
        // Tests for 0 or more, not for nonzero, so that a Ctl whose value is 0 can be given as
        // well.
        if (p.kind >= 0)
            c.kind = Ctl(p.kind);
        rows.push_back(c);
    }
    // The span must refer to the stored vector, as the local one ends with this call.
    tables().push_back(std::move(rows));
    return tables().back();
}

constexpr int kList = int(Ctl::List), kChoice = int(Ctl::Combo);

// The format codes of each device type.
const char *const k3570 = "Drive|3570B|3570C";
const char *const k3590 = "Drive|3590B|3590C|3590E-B|3590E-C|3590H-B|3590H-C";
const char *const k3592 = "Drive|3592|3592C|3592-2|3592-2C|3592-3|3592-3C|3592-4|3592-4C";
// Differs from k3592 in the lower-case c of 3592-2c, 3592-3c and 3592-4c; 3592C keeps its capital.
const char *const k3592upd = "Drive|3592|3592C|3592-2|3592-2c|3592-3|3592-3c|3592-4|3592-4c";
const char *const k4mm = "Drive|DDS1|DDS1C|DDS2|DDS2C|DDS3|DDS3C|DDS4|DDS4C";
// The define list plus DDS5 and DDS5C.
const char *const k4mmupd = "Drive|DDS1|DDS1C|DDS2|DDS2C|DDS3|DDS3C|DDS4|DDS4C|DDS5|DDS5C";
const char *const k8mm = "Drive|8200|8200C|8500|8500C|8900|AIT|AITC|M2|M2C|SAIT|SAITC|VXA2|VXA2C|VXA3|VXA3C";
const char *const kDlt =
    "Drive|DLT1|DLT1C|DLT10|DLT10C|DLT15|DLT15C|DLT20|DLT20C|DLT35|DLT35C|DLT40|DLT40C|DLT2|"
    "DLT2C|DLT4|DLT4C|SDLT|SDLTC|SDLT320|SDLT320C|SDLT600|SDLT600C|DLTS4|DLTS4C";
const char *const kDtf = "Drive|DTF|DTFC|DTF2|DTF2C";
const char *const kEcart =
    "Drive|18T|18TC|36T|36TC|SD3A|SD3AC|SD3B|SD3BC|SD3C|SD3CC|9840|9840-C|9940|9940B|9940C|"
    "9940B-C|M8100|M8100C|T9840C|T9840C-C|T9840D|T9840D-C|T10000A|T10000A-C|T10000B|"
    "T10000B-C|T10000C|T10000C-C";
// The define list without T9840D and T9840D-C.
const char *const kEcartupd =
    "Drive|18T|18TC|36T|36TC|SD3A|SD3AC|SD3B|SD3BC|SD3C|SD3CC|9840|9840-C|9940|9940B|"
    "9940C|9940B-C|M8100|M8100C|T9840C|T9840C-C|T10000A|T10000A-C|T10000B|T10000B-C|"
    "T10000C|T10000C-C";
const char *const kLto = "Drive|ULTRIUM|ULTRIUMC|ULTRIUM2|ULTRIUM2C|ULTRIUM3|ULTRIUM3C|ULTRIUM4|ULTRIUM4C|"
                         "ULTRIUM5|ULTRIUM5C|ULTRIUM6|ULTRIUM6C";
const char *const kWorm =
    "DRIVE|650MB|1300MB|2600MB|5200MB|5600MB|6800MB|9100MB|10200MB|12000MB|14800MB|23GB|30GB";
const char *const kQic =
    "DRIVE|QIC120|QIC150|QIC525|QIC1000|QIC2GB|QIC2GBC|QIC4GB|QIC4GBC|QIC12GB|QIC12GBC|"
    "QIC20GB|QIC20GBC|QIC30GB|QIC30GBC|QIC5010|QIC5010C|QIC25GB|QIC25GBC|QIC50GB|QIC50GBC|"
    "QIC70GB|QIC70GBC";
const char *const kVolsafe = "DRIVE|9840|9840C";

// Names no query, table or key, since there is no existing class to read. Tdevcdlg_f::command
// writes the define command itself.
DialogSpec define(const char *caption, std::span<const DialogControl> controls)
{
    return DialogSpec{.caption = caption, .controls = controls, .verb = "def dev"};
}

// query, from and key describe where the existing class is read: its row in devclasses, found by
// devclass_name. The column names in the controls belong to that table.
DialogSpec update(const char *caption, std::span<const DialogControl> controls)
{
    return DialogSpec{.caption = caption,
                      .controls = controls,
                      .update = true,
                      .query = "q devc",
                      .from = "devclasses",
                      .key = "devclass_name",
                      .verb = "upd dev"};
}

// A define dialog of the common tape shape: library, format, capacity, prefix, mount values.
std::span<const DialogControl> tapedefine(const char *formats, const char *format)
{
    // The format is always a List here, whatever the catalogue says. An empty format argument
    // leaves it without a default, so filled starts it with nothing chosen; "Drive" preselects
    // that entry. The mount limit has no default either.
    return table({{"libr"},
                  {"format", "", 0, formats, format, "", kList},
                  {"estcap"},
                  {"prefix", "", 0, "", "ADSM"},
                  {"mountr", "", 0, "", "60"},
                  {"mountw", "", 0, "", "60"},
                  {"mountl"}},
                 false);
}

// The update dialog of the same shape, read by the standard select.
std::span<const DialogControl> tapeupdate(const char *formats, int formatkind,
                                          const char *namectl = "classname")
{
    // Takes the parameters in the same order as tapedefine but with a column instead of a default.
    // No version is set, so dialogs with encryption or LB protection need a table of their own.
    return table({{"libr", "library_name"},
                  {"format", "format", 0, formats, "", "", formatkind},
                  {"estcap", "capacity"},
                  {"prefix", "prefix"},
                  {"mountr", "mountretention"},
                  {"mountw", "mountwait"},
                  {"mountl", "mountlimit"}},
                 true, namectl);
}

using D = DevcDialogDesc;

// Holds one entry per dialog class, the define dialogs before the update dialogs. The class names
// are the keys for devcdialog and must agree with those the device class window asks for.
std::vector<DevcDialogDesc> build()
{
    std::vector<DevcDialogDesc> d;
    // head is the fixed text that command puts between the class name and the parameters, so it
    // begins with a blank unless it is empty.
    const auto def = [&d](const char *cls, const char *caption, std::span<const DialogControl> c,
                          const char *head, D::Picks picks = D::Libraries) {
        d.push_back({cls, define(caption, c), head, picks});
    };
    // The head stays empty, because command leaves update dialogs to the base class and does not
    // read it.
    const auto upd = [&d](const char *cls, const char *caption, std::span<const DialogControl> c,
                          D::Picks picks = D::Libraries) {
        d.push_back({cls, update(caption, c), "", picks});
    };
    // clang-format off
    def("Tdefdevc_3570_f", "Define device class 3570", tapedefine(k3570, "Drive"), " devt=3570");
    def("Tdefdevc_3590_f", "Define device class 3590", tapedefine(k3590, ""), " devt=3590");
    // Encryption has no default, so nothing is chosen at first, while WORM starts on "NO" and the
    // scaled capacity on "100".
    def("Tdefdevc_3592_f", "Define device class 3592",
        table({{"libr"}, {"worm", "", 53, "", "NO"}, {"scalecap", "", 53, "100|90|20|", "100"},
               {"format", "", 0, k3592, "Drive"}, {"estcap"}, {"prefix", "", 0, "", "ADSM"},
               {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"},
               {"drivee", "", 53, "Allow|On|Off|External", "", "", kList}}, false),
        " devt=3592");
    def("Tdefdevc_4mm_f", "Define device class 4MM", tapedefine(k4mm, ""), " devt=4mm");
    // The WORM control of this dialog gets extra treatment in filled, which finds the dialog by
    // its class name and the control by the name "worm". Renaming either one here would end that.
    def("Tdefdevc_8mm_f", "Define device class 8MM",
        table({{"libr"}, {"format", "", 0, k8mm, "Drive", "", kList}, {"estcap"}, {"prefix", "", 0, "", "ADSM"},
               {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"},
               {"worm", "", 53, "", "NO"}}, false),
        " devt=8mm");
    // Has no library control, so NoPicks is needed: picklists would otherwise look for one. The
    // help keys differ from the catalogue's for the name and the mount limit.
    def("Tdefdevc_centera_f", "Define device class Centera",
        table({{"hla"}, {"mincap", "", 0, "", "100M"}, {"mountl", "", 0, "", "", "#246004"}}, false, "classname",
              "#246001"),
        " devt=centera", D::NoPicks);
    def("Tdefdevc_dlt_f", "Define device class DLT",
        table({{"libr"}, {"worm", "", 53, "", "NO"}, {"format", "", 0, kDlt, "Drive"}, {"estcap"},
               {"prefix", "", 0, "", "ADSM"}, {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"}},
              false),
        " devt=dlt");
    def("Tdefdevc_dtf_f", "Define device class DTF", tapedefine(kDtf, ""), " devt=dtf");
    def("Tdefdevc_ecart_f", "Define device class ECartridge",
        table({{"libr"}, {"lbp", "", 633, "", "No"}, {"format", "", 0, kEcart, "Drive"}, {"estcap"},
               {"prefix", "", 0, "", "ADSM"}, {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"},
               {"worm", "", 53, "", "NO"}, {"drivee", "", 62, "On|Allow|external|Off", "Allow", "#207024"}},
              false),
        " devt=ecart ");
    // Writes to directories instead of a library, hence NoPicks here too.
    def("Tdefdevc_file_f", "Define device class File",
        table({{"dir"}, {"share", "", 0, "", "NO"}, {"maxcap", "", 0, "", "4M"}, {"mountl"}}, false), " devt=file",
        D::NoPicks);
    def("Tdefdevc_gentape_f", "Define device class Generic tape",
        table({{"libr"}, {"estcap"}, {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"}}, false),
        " devt=generictape");
    def("Tdefdevc_lto_f", "Define device class LTO",
        table({{"libr"}, {"worm", "", 53, "", "NO"}, {"format", "", 0, kLto, "Drive"}, {"estcap"},
               {"prefix", "", 0, "", "ADSM"}, {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"},
               {"drivee", "", 55, "Allow|On|Off|External", "Allow", "#207022"}},
              false),
        " devt=lto");
    // The mount retention starts at 0 here, where the other dialogs having that field start at 60.
    def("Tdefdevc_nas_f", "Define device class NAS",
        table({{"libr"}, {"estcap"}, {"prefix", "", 0, "", "ADSM"}, {"mountr", "", 0, "", "0"},
               {"mountw", "", 0, "", "60"}, {"mountl"}}, false),
        " devt=nas");
    // The device type comes from the "devt" control, so the head is empty. A fixed type in the
    // head as well would name the parameter twice in the command.
    def("Tdefdevc_worm_f", "Define device class Worm / Optical",
        table({{"devt", "", 0, "", "OPTICAL"}, {"libr"}, {"format", "", 0, kWorm, "", "", kList}, {"estcap"},
               {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"}}, false),
        "");
    def("Tdefdevc_qic_f", "Define device class QIC", tapedefine(kQic, ""), " devt=qic");
    def("Tdefdevc_remfile_f", "Define device class Removable File",
        table({{"libr"}, {"maxcap", "", 0, "", "", "#207013"}, {"twos", "", 0, "", "NO"},
               {"mountr", "", 0, "", "60"}, {"mountw", "", 0, "", "60"}, {"mountl"}}, false),
        " devt=removable");
    // Servers makes picklists fill "servern"; there is no "libr" control. This is also the one
    // define dialog whose mount limit has a default, 1.
    def("Tdefdevc_server_f", "Define device class Server",
        table({{"servern"}, {"maxcap", "", 0, "", "500M", "#207016"}, {"prefix", "", 0, "", "ADSM"},
               {"mountr", "", 0, "", "60"}, {"mountl", "", 0, "", "1"}, {"retryp", "", 0, "", "10"},
               {"retryi", "", 0, "", "30"}}, false),
        " devt=server", D::Servers);
    // The head adds worm=yes to the type, so the dialog has no WORM control to offer.
    def("Tdefdevc_volsafe_f", "Define device class Volsafe", tapedefine(kVolsafe, ""), " devt=volsafe worm=yes");

    // The name control is called "name" here and "classname" in the other update dialogs, which is
    // why filled takes the control's name from the table.
    upd("Tupddevc_3570_f", "Update device class 3570", tapeupdate(k3570, kList, "name"));
    upd("Tupddevc_3590_f", "Update device class 3590", tapeupdate(k3590, kList));
    // Offers no WORM setting, and the encryption choices lack the External entry of the define
    // dialog.
    upd("Tupddevc_3592_f", "Update device class 3592",
        table({{"libr", "library_name"}, {"scalecap", "scalecapacity", 53, "100|90|20"},
               {"format", "format", 0, k3592upd}, {"estcap", "capacity"}, {"prefix", "prefix"},
               {"mountr", "mountretention"}, {"mountw", "mountwait"}, {"mountl", "mountlimit"},
               {"drivee", "drive_encryption", 53, "Allow|On|Off", "", "", kList}}, true));
    upd("Tupddevc_4mm_f", "Update device class 4MM", tapeupdate(k4mmupd, kChoice));
    upd("Tupddevc_8mm_f", "Update device class 8MM", tapeupdate(k8mm, kList));
    upd("Tupddevc_centera_f", "Update device class Centera",
        table({{"hla", "hladdress"}, {"mincap", "mincapacity"}, {"mountl", "mountlimit", 0, "", "", "#246004"}}, true,
              "classname", "#246001"),
        D::NoPicks);
    upd("Tupddevc_dlt_f", "Update device class DLT", tapeupdate(kDlt, kList));
    upd("Tupddevc_dtf_f", "Update device class DTF", tapeupdate(kDtf, kList));
    // The encryption control starts from version 55 here and from 62 in the define dialog, and LB
    // protection stands near the end instead of after the library.
    upd("Tupddevc_ecart_f", "Update device class ECartridge",
        table({{"libr", "library_name"}, {"format", "format", 0, kEcartupd, "", "", kList},
               {"estcap", "capacity"}, {"prefix", "prefix"}, {"mountr", "mountretention"}, {"mountw", "mountwait"},
               {"mountl", "mountlimit"}, {"lbp", "lbprotect", 633},
               {"drivee", "drive_encryption", 55, "On|Allow|external|Off", "", "#207024"}}, true));
    // The maximum capacity is read from the column capacity, the same one that supplies the
    // estimated capacity in the tape dialogs.
    upd("Tupddevc_file_f", "Update device class File",
        table({{"dir", "directory"}, {"share", "shared"}, {"maxcap", "capacity"}, {"mountl", "mountlimit"}}, true),
        D::NoPicks);
    upd("Tupddevc_gentape_f", "Update device class Generic tape",
        table({{"libr", "library_name"}, {"estcap", "capacity"}, {"mountr", "mountretention"},
               {"mountw", "mountwait"}, {"mountl", "mountlimit"}}, true));
    upd("Tupddevc_lto_f", "Update device class LTO",
        table({{"libr", "library_name"}, {"format", "format", 0, kLto}, {"estcap", "capacity"}, {"prefix", "prefix"},
               {"mountr", "mountretention"}, {"mountw", "mountwait"}, {"mountl", "mountlimit"},
               {"drivee", "drive_encryption", 55, "Allow|On|Off|External", "", "#207022"},
               {"lbp", "lbprotect", 633}}, true));
    upd("Tupddevc_nas_f", "Update device class NAS",
        table({{"libr", "library_name"}, {"estcap", "capacity"}, {"prefix", "prefix"}, {"mountr", "mountretention"},
               {"mountw", "mountwait"}, {"mountl", "mountlimit"}}, true));
    upd("Tupddevc_qic_f", "Update device class QIC", tapeupdate(kQic, kChoice));
    // The two-sided setting has no column: it stays unchosen unless the user picks one.
    upd("Tupddevc_remfile_f", "Update device class Removable File",
        table({{"libr", "library_name"}, {"maxcap", "capacity", 0, "", "", "#207013"}, {"twos"},
               {"mountr", "mountretention"}, {"mountw", "mountwait"}, {"mountl", "mountlimit"}}, true));
    upd("Tupddevc_server_f", "Update device class Server",
        table({{"servern", "servername"}, {"maxcap", "capacity", 0, "", "", "#207016"}, {"prefix", "prefix"},
               {"mountr", "mountretention"}, {"mountl", "mountlimit"}, {"retryp", "retryperiod"},
               {"retryi", "retryinterval"}}, true),
        D::Servers);
    upd("Tupddevc_volsafe_f", "Update device class Volsafe", tapeupdate(kVolsafe, kChoice));
    // One dialog for the optical and WORM types; the device type itself is not among its controls.
    upd("Tupddevc_worm_f", "Update device class Worm / Optical",
        table({{"libr", "library_name"}, {"format", "format", 0, kWorm}, {"estcap", "capacity"},
               {"mountr", "mountretention"}, {"mountw", "mountwait"}, {"mountl", "mountlimit"}}, true));
    // clang-format on
    return d;
}

// Built on the first call and const from then on. Callers keep pointers and references to the
// elements, so the list must not grow or move afterwards.
const std::vector<DevcDialogDesc> &all()
{
    static const std::vector<DevcDialogDesc> d = build();
    return d;
}

// Names the controls whose text filled may rewrite with capacityword and okbutClick may hold back.
// A new capacity control must be added here to be treated the same way.
bool iscapacity(const char *name)
{
    return qstrcmp(name, "estcap") == 0 || qstrcmp(name, "maxcap") == 0 || qstrcmp(name, "mincap") == 0;
}

} // namespace

std::span<const DevcDialogDesc> devcdialogs()
{
    return all();
}

// The name must match exactly, including the leading T and the case; an unknown class gives a null
// pointer, which the caller has to test.
const DevcDialogDesc *devcdialog(const QString &cls)
{
    for (const DevcDialogDesc &d : all())
        if (cls == QLatin1String(d.cls))
            return &d;
    return nullptr;
}

// Turns a number of megabytes into a capacity with a unit: "2048" gives "2G", "500" gives "500M",
// "1.5" gives "1536K". Where no unit fits exactly the trimmed text comes back, so "1.3", which
// would be 1331.2 kilobytes, stays "1.3".
QString capacityword(const QString &mb)
{
    const QString t = mb.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty text, words and negative numbers are returned as they are, only trimmed.
    if (!ok || v < 0)
        return t;
    // Compares the value with itself cut to an integer, so "20.0" counts as whole and becomes
    // "20M".
    const auto whole = [](double x) { return x == double(qint64(x)); };
    if (whole(v)) {
        const qint64 n = qint64(v);
        // Zero is divisible by 1024 as well; the test n > 0 makes it "0M" and not "0G". 1536 is
        // not divisible and stays "1536M".
        return n > 0 && n % 1024 == 0 ? QString::number(n / 1024) + u'G' : QString::number(n) + u'M';
    }
    // Less than whole megabytes: in kilobytes when that keeps the value.
    return whole(v * 1024) ? QString::number(qint64(v * 1024)) + u'K' : t;
}

} // namespace korv

// Only a reference to the descriptor is kept, so it must outlive the dialog; those from
// devcdialogs and devcdialog do.
Tdevcdlg_f::Tdevcdlg_f(QWidget *owner, const korv::DevcDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    // The object name is the class name without its T: "Tdefdevc_lto_f" becomes "defdevc_lto_f".
    setObjectName(QLatin1String(desc.cls).mid(1));
}

QString Tdevcdlg_f::command() const
{
    // The base class builds update commands from the descriptor's verb. Only define commands need
    // the head with the device type.
    if (m_desc.spec.update)
        return Tblockform::command();
    // The fixed name works because every define table calls its name control "classname".
    const korv::Quoted name = korv::ispname(u"Device class name", edit("classname")->text());
    if (!name) {
        // A refused name is reported and gives an empty command instead of one without a valid
        // name.
        plat::showMessage(QStringLiteral("Error"), name.error);
        return {};
    }
    // For the name TAPE1 in the LTO dialog the command starts "def dev TAPE1 devt=lto", followed
    // by the parameters in cmdarg.
    return QStringLiteral("def dev ") + name.text + QLatin1String(m_desc.head) + cmdarg;
}

void Tdevcdlg_f::picklists()
{
    // For NoPicks this yields "libr" too, a control such dialogs do not have; the return below
    // must therefore come before the combo is looked up.
    const char *name = m_desc.picks == korv::DevcDialogDesc::Servers ? "servern" : "libr";
    if (m_desc.picks == korv::DevcDialogDesc::NoPicks)
        return;
    QComboBox *c = combo(name);
    // The descriptor decides between servers and libraries, in step with the control name chosen
    // above.
    korv::fillcombo(c, [this](QStringList &l) {
        return m_desc.picks == korv::DevcDialogDesc::Servers ? listservers(l, QString(), mytcol, mytserv)
                                                             : listlibraries(l, QString(), mytcol, mytserv);
    });
    // A new class starts on the first entry; an update selects the class's own in pass 2.
    c->setCurrentIndex(m_desc.spec.update || c->count() == 0 ? -1 : 0);
}

// Runs in three parts: choices without a start value are cleared, the 8MM WORM control is shown or
// hidden, and for updates the name, the capacities and LB protection are set. The capacities
// recorded here are what okbutClick compares with.
void Tdevcdlg_f::filled()
{
    const bool update = m_desc.spec.update;
    const std::span<const korv::DialogControl> rows = m_desc.spec.controls;
    for (const korv::DialogControl &c : rows) {
        // The cast gives null for a control that is not a combo box, and such controls are left
        // alone. The library and server lists are left out below because picklists has already set
        // their start entry.
        QWidget *w = control(c.name);
        auto *cb = qobject_cast<QComboBox *>(w);
        // A choice without a default or a column starts with nothing chosen, so that nothing
        // is sent for it unless the user picks a value.
        if (cb && c.ctlno > 0 && qstrcmp(c.name, "libr") != 0 && qstrcmp(c.name, "servern") != 0 &&
            (update ? !*c.colname : !*c.deflt))
            cb->setCurrentIndex(-1);
    }
    // The control is looked up by its object name and may be missing, so the pointer is tested
    // before use.
    if (QWidget *panel = findChild<QWidget *>(QStringLiteral("worm"));
        panel && !update && qstrcmp(m_desc.cls, "Tdefdevc_8mm_f") == 0) {
        // The 8MM WORM setting exists from 5.3 on: older servers do not show it at all.
        panel->setVisible(checkvers(530));
        // The label is a widget of its own and has to be hidden together with the control.
        if (QWidget *l = labelof("worm"))
            l->setVisible(checkvers(530));
    }
    // A new class has no values to show. Returning here also leaves m_shown empty, so okbutClick
    // holds nothing back in a define dialog.
    if (!update)
        return;
    // The first row is the name control whatever it is called, "name" in the 3570 dialog and
    // "classname" in the others.
    QLineEdit *name = findChild<QLineEdit *>(QLatin1String(rows.front().name));
    name->setText(mydata);
    // The name identifies the class to be updated, so the user may see it but not change it.
    name->setReadOnly(true);
    // Without this a second fill would leave the pairs of the first one in the list, and
    // okbutClick would compare with outdated text.
    m_shown.clear();
    for (const korv::DialogControl &c : rows) {
        if (!korv::iscapacity(c.name))
            continue;
        QLineEdit *e = edit(c.name);
        // Only from version 610 on is the number given a unit; on older servers the field keeps
        // the text as read.
        if (checkvers(610))
            e->setText(korv::capacityword(e->text()));
        // Recorded after the rewrite, so it is the text the user sees: for 2048 read from a 6.1
        // server the pair is "estcap" and "2G", not "2048".
        m_shown.append({QLatin1String(c.name), e->text()});
    }
    // LB protection is chosen by the first letter of the class's setting.
    for (const korv::DialogControl &c : rows)
        if (qstrcmp(c.name, "lbp") == 0 && checkvers(633) && datagrid && colnum[size_t(c.ctlno)] >= 0)
            setselection(combo("lbp"), 1, datagrid->cell(colnum[size_t(c.ctlno)], 0).trimmed().toUpper());
}

void Tdevcdlg_f::okbutClick()
{
    // A capacity is sent only when the user changed it: the value shown may be a rewritten
    // form of the one on the server, which must not be rewritten by an update of another field.
    QList<std::pair<QLineEdit *, QString>> kept;
    // m_shown is filled for update dialogs only; for a define dialog the loop does nothing and
    // every capacity entered is sent.
    for (const auto &[name, shown] : m_shown) {
        QLineEdit *e = edit(name.toLatin1().constData());
        // Blanks around the text do not count as a change. A field that was shown empty needs no
        // blanking and is not added to kept.
        if (e->text().trimmed() == shown.trimmed() && !shown.isEmpty()) {
            // Keeps the text exactly as it stands in the field, blanks included, so that it can be
            // put back unaltered.
            kept.append({e, e->text()});
            e->setText(QString());
        }
    }
    // The base class works from the controls' present contents, so the blanking must come before
    // this call and the restoring after it.
    Tblockform::okbutClick();
    // Puts the held back texts into their fields again, so a dialog that stays open, for example
    // after a failed command, still shows the capacities. m_shown is unchanged, so another OK
    // compares with the same values.
    for (const auto &[e, text] : kept)
        if (e)
            e->setText(text);
}
