/*
 * Describes the dialogs that define and update storage pools and their space triggers as constant
 * tables, and runs them all on one form class. A row of kDialogs joins a class name, a DialogSpec
 * with its control table, and the few settings in which the dialogs differ. pooldialog() finds the
 * row for a class name, and a Tstgpooldlg_f is built on it: picklists() fills the combos, filled()
 * adjusts values read for an update, and detailquery() and command() build the server text.
 * Control names tie tables and code together, since the form looks them up as strings.
 */
#include "storage/stgpooldlg.h"

#include "core/choicesread.h"
#include "core/cmdbuild.h"
#include "core/jformtarget.h"
#include "core/picklists.h"
#include "core/request.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/fanout.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>

namespace korv {

namespace {

using enum Ctl;
using enum Val;

// Page titles are split by "|" only, so "Migration/Reclamation/Deduplication" is a single title
// and there are two pages. Controls with .page = 1 belong to the second, counting from zero. The
// sequential pool dialogs, update and define, share this string, so a change to the titles or
// their order has to fit the .page values in both kUpdSeq and kDefSeq.
const char *const kPages = "General|Migration/Reclamation/Deduplication";

// clang-format off
const DialogControl kUpdSeq[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "maxsi", .label = "Maximum file size :", .ctlno = 3, .colname = "maxsize", .deflt = "Nolimit"},
    {.name = "crcd", .label = "CRC data :", .kind = List, .ctlno = 4, .colname = "crcdata", .vers = 52, .items = "YES|NO", .deflt = "NO"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 5, .colname = "nextstgpool", .tag = 1},
    {.name = "hi", .label = "High migration percent :", .ctlno = 6, .colname = "highmig", .deflt = "90", .page = 1, .val = Number, .lo = 0, .hi = 100},
    {.name = "lo", .label = "Low migration percent :", .ctlno = 7, .colname = "lowmig", .deflt = "70", .page = 1, .val = Number, .lo = 0, .hi = 99},
    {.name = "rec", .label = "Reclaim percent :", .ctlno = 8, .colname = "reclaim", .deflt = "60", .page = 1, .val = Number, .lo = 1, .hi = 100},
    {.name = "reclaimpr", .label = "Reclaim processes :", .ctlno = 9, .colname = "reclaimprocess", .vers = 53, .deflt = "1", .page = 1, .val = Number, .lo = 1, .hi = 999},
    {.name = "reclaimstg", .label = "Reclaim storage pool :", .kind = Combo, .ctlno = 10, .colname = "reclaimstgpool", .tag = 1, .page = 1},
    {.name = "col", .label = "Collocate :", .kind = List, .ctlno = 11, .colname = "collocate", .items = "YES|NO|FILESPACE|GROUP", .deflt = "NO"},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 12, .colname = "maxscratch", .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 13, .colname = "reusedelay", .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "ovflo", .label = "Overflow location :", .ctlno = 14, .colname = "ovflocation", .tag = 1},
    {.name = "migd", .label = "Migration delay (days) :", .ctlno = 15, .colname = "migdelay", .deflt = "0", .page = 1, .val = Number, .lo = 0, .hi = 9999},
    {.name = "migc", .label = "Migration continue :", .kind = List, .ctlno = 16, .colname = "migcontinue", .items = "YES|NO", .deflt = "YES", .page = 1},
    {.name = "migpr", .label = "Migration processes :", .ctlno = 17, .colname = "migprocess", .vers = 53, .deflt = "1", .page = 1, .val = Number, .lo = 1, .hi = 999},
    {.name = "copystg", .label = "Copy storage pools :", .ctlno = 18, .colname = "copystgpools", .vers = 51, .tag = 1},
    {.name = "copyc", .label = "Copy continue :", .kind = List, .ctlno = 19, .colname = "copycontinue", .vers = 51, .items = "YES|NO", .deflt = "YES"},
    {.name = "activedata", .label = "Active data pools :", .ctlno = 20, .colname = "activedatastgpools", .vers = 54, .tag = 1},
    {.name = "dedup", .label = "Deduplicate :", .kind = List, .ctlno = 21, .colname = "deduplicate", .vers = 61, .items = "|NO|YES", .page = 1},
    {.name = "identifypr", .label = "Identify processes :", .ctlno = 22, .colname = "identifyprocess", .vers = 61, .page = 1, .val = Number, .lo = 0, .hi = 50},
    {.name = "autoc", .label = "Autocopy :", .kind = List, .ctlno = 23, .colname = "autocopy", .vers = 62, .items = "None|Client|Migration|All", .deflt = "Client"},
};

// The maximum file size has no default here, unlike in kUpdSeq, and its dialog row uses mode 2 of
// shownmaxsize(): an empty or zero size is shown as an empty field instead of NOLIMIT. The names
// "maxsi" and "next" must stay as they are, because filled() and picklists() look for them.
const DialogControl kUpdDisk[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "maxsi", .label = "Maximum file size :", .ctlno = 3, .colname = "maxsize"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 4, .colname = "nextstgpool", .tag = 1},
    {.name = "cac", .label = "Cache :", .kind = List, .ctlno = 5, .colname = "cache", .items = "YES|NO", .deflt = "NO"},
    {.name = "crcd", .label = "CRC data :", .kind = List, .ctlno = 6, .colname = "crcdata", .vers = 52, .items = "YES|NO", .deflt = "NO"},
    {.name = "hi", .label = "High migration percent :", .ctlno = 7, .colname = "highmig", .deflt = "90", .val = Number, .lo = 0, .hi = 100},
    {.name = "lo", .label = "Low migration percent :", .ctlno = 8, .colname = "lowmig", .deflt = "70", .val = Number, .lo = 0, .hi = 99},
    {.name = "migpr", .label = "Migration processes :", .ctlno = 9, .colname = "migprocess", .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "migc", .label = "Migration continue :", .kind = List, .ctlno = 10, .colname = "migcontinue", .items = "YES|NO", .deflt = "YES"},
    {.name = "migd", .label = "Migration delay (days) :", .ctlno = 11, .colname = "migdelay", .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "copystg", .label = "Copy storage pools :", .ctlno = 12, .colname = "copystgpools", .vers = 51, .tag = 1},
    {.name = "copyc", .label = "Copy continue :", .kind = List, .ctlno = 13, .colname = "copycontinue", .vers = 51, .items = "YES|NO", .deflt = "YES"},
    {.name = "activedata", .label = "Active data pools :", .ctlno = 14, .colname = "activedatastgpools", .vers = 54, .tag = 1},
    {.name = "shred", .label = "Shred count :", .ctlno = 15, .colname = "shred_count", .vers = 54, .deflt = "0", .val = Number, .lo = 0, .hi = 10},
    {.name = "autoc", .label = "Autocopy :", .kind = List, .ctlno = 16, .colname = "autocopy", .vers = 62, .items = "None|Client|Migration|All", .deflt = "Client"},
};

// Two rows of kDialogs, the copy pool and the active-data pool update, use this one table, so a
// change here alters both dialogs. The blank first item of "dedup" is needed: filled() selects
// index 0 to mean that nothing is chosen, and with NO in that place a value would be chosen
// instead.
const DialogControl kUpdCopy[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "col", .label = "Collocate :", .kind = List, .ctlno = 3, .colname = "collocate", .items = "YES|NO|FILESPACE|GROUP", .deflt = "NO"},
    {.name = "rec", .label = "Reclaim percent :", .ctlno = 4, .colname = "reclaim", .deflt = "100", .val = Number, .lo = 1, .hi = 100},
    {.name = "reclaimpr", .label = "Reclaim processes :", .ctlno = 5, .colname = "reclaimprocess", .vers = 53, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "offsitereclaiml", .label = "Offsite reclaim limit :", .ctlno = 6, .colname = "offsiterclmlimit", .vers = 53, .val = Number, .lo = 0, .hi = 99999, .words = "NOLIMIT"},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 7, .colname = "maxscratch", .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 8, .colname = "reusedelay", .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "ovflo", .label = "Overflow location :", .ctlno = 9, .colname = "ovflocation"},
    {.name = "crcd", .label = "CRC data :", .kind = List, .ctlno = 10, .colname = "crcdata", .vers = 52, .items = "YES|NO", .deflt = "NO"},
    {.name = "dedup", .label = "Deduplicate :", .kind = List, .ctlno = 11, .colname = "deduplicate", .vers = 61, .items = "|NO|YES"},
    {.name = "identifypr", .label = "Identify processes :", .ctlno = 12, .colname = "identifyprocess", .vers = 61, .val = Number, .lo = 0, .hi = 50},
};

// Has no "next", "reclaimstg", "maxsi" or "dedup" control, so its row in kDialogs leaves the
// matching settings at their defaults, and picklists() finds no combo to fill. Setting maxsi or
// devtype in that row would make filled() look for controls that are not in this table.
const DialogControl kUpdDump[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "col", .label = "Collocate :", .kind = List, .ctlno = 3, .colname = "collocate", .items = "YES|NO|FILESPACE|GROUP", .deflt = "NO"},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 4, .colname = "maxscratch", .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 5, .colname = "reusedelay", .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
};

// The password has no control number and no column: it is not read back from the server, and
// command() fetches it by name and places it in front of the other arguments. That works only
// while the row in kDialogs sets the last flag, cloudpassword, and the control keeps the name
// "password".
const DialogControl kUpdCloud[] = {
    {.name = "password", .label = "Password :", .kind = Password, .maxlen = 64},
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .maxlen = 255},
    {.name = "cloudtype", .label = "Cloud type :", .kind = List, .ctlno = 2, .colname = "cloud_type", .items = "AZURE|S3|SOFTLAYER|SWIFT"},
    {.name = "cloudurl", .label = "Cloud URL :", .ctlno = 3, .colname = "cloud_url", .maxlen = 255},
    {.name = "identity", .label = "Identity :", .ctlno = 4, .colname = "cloud_id", .maxlen = 64},
    {.name = "cloudlocation", .label = "Cloud location :", .kind = List, .ctlno = 5, .colname = "cloud_location", .vers = 715, .items = "Offpremise|Onpremise"},
    {.name = "access", .label = "Access :", .kind = List, .ctlno = 6, .colname = "access", .items = "Readwrite|Readonly|Unavailable|Destroyed"},
    {.name = "maxwriters", .label = "Max. writers :", .ctlno = 7, .colname = "max_writers", .deflt = "Nolimit", .val = Number, .lo = 1, .hi = 99999, .words = "NOLIMIT"},
    {.name = "reusedelay", .label = "Reuse delay (days) :", .ctlno = 8, .colname = "reusedelay", .deflt = "1", .val = Number, .lo = 0, .hi = 9999},
    {.name = "encrypt", .label = "Encrypt :", .kind = List, .ctlno = 9, .colname = "encrypted", .vers = 715, .items = "Yes|No"},
    {.name = "bucketn", .label = "Bucket name :", .ctlno = 10, .colname = "bucketname", .maxlen = 64},
};

// The size control is called "maxsize" here, not "maxsi", and the dialog row leaves the size mode
// at 0, so shownmaxsize() is not applied and the value stays as it was read. To turn on a mode,
// the name that filled() looks up has to match too. "next" is filled with primary pools by
// picklists().
const DialogControl kUpdContainer[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .maxlen = 255},
    {.name = "access", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "Readwrite|Readonly|Unavailable"},
    {.name = "maxsize", .label = "Maximum file size :", .ctlno = 3, .colname = "maxsize", .deflt = "Nolimit"},
    {.name = "maxwriters", .label = "Max. writers :", .ctlno = 4, .colname = "max_writers", .deflt = "Nolimit", .val = Number, .lo = 1, .hi = 99999, .words = "NOLIMIT"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 5, .colname = "nextstgpool"},
    {.name = "protect", .label = "Protect storage pool :", .ctlno = 6, .colname = "protectstgpool"},
    {.name = "protectloc", .label = "Protect local storage pools :", .ctlno = 7, .colname = "protectlocalstgpools", .vers = 717},
    {.name = "reusedelay", .label = "Reuse delay (days) :", .ctlno = 8, .colname = "reusedelay", .deflt = "1", .val = Number, .lo = 0, .hi = 9999},
    {.name = "compression", .label = "Compression :", .kind = List, .ctlno = 9, .colname = "compressed", .vers = 715, .items = "No|Yes"},
    {.name = "encrypt", .label = "Encrypt :", .kind = List, .ctlno = 10, .colname = "encrypted", .vers = 812, .items = "No|Yes"},
};

// None of these controls is a combo, and each list carries its own items, so picklists() has
// nothing to fill for this dialog.
const DialogControl kUpdContainerCopy[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .colname = "access", .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "protectpr", .label = "Protect processes :", .ctlno = 3, .colname = "protectprocess", .deflt = "1", .val = Number, .lo = 1, .hi = 20},
    {.name = "reclaim", .label = "Reclaim percent :", .ctlno = 4, .colname = "reclaim", .deflt = "100", .val = Number, .lo = 1, .hi = 100},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 5, .colname = "reusedelay", .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 6, .colname = "maxscratch", .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
};

// Define tables carry no .colname, as there is no existing row to read values from. "poolname" has
// no control number because command() checks it and writes it itself, directly after "def stg".
// There is no device class control either: the head " disk" of the dialog row stands in that
// position, as in "def stg P1 disk".
const DialogControl kDefDisk[] = {
    {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .items = "READWRITE|READONLY|UNAVAILABLE", .deflt = "READWRITE"},
    {.name = "maxsi", .label = "Maximum file size :", .ctlno = 3, .deflt = "Nolimit"},
    {.name = "crcd", .label = "CRC data :", .kind = List, .ctlno = 4, .vers = 52, .items = "YES|NO", .deflt = "NO"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 5},
    {.name = "hi", .label = "High migration percent :", .ctlno = 6, .deflt = "90", .val = Number, .lo = 0, .hi = 100},
    {.name = "lo", .label = "Low migration percent :", .ctlno = 7, .deflt = "70", .val = Number, .lo = 0, .hi = 99},
    {.name = "cac", .label = "Cache :", .kind = List, .ctlno = 8, .items = "YES|NO", .deflt = "NO"},
    {.name = "migpr", .label = "Migration processes :", .ctlno = 9, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "migd", .label = "Migration delay (days) :", .ctlno = 10, .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "migc", .label = "Migration continue :", .kind = List, .ctlno = 11, .items = "YES|NO", .deflt = "YES"},
    {.name = "copystg", .label = "Copy storage pools :", .ctlno = 12, .vers = 51},
    {.name = "copyc", .label = "Copy continue :", .kind = List, .ctlno = 13, .vers = 51, .items = "YES|NO", .deflt = "YES"},
    {.name = "activedata", .label = "Active data pools :", .ctlno = 14, .vers = 54},
    {.name = "shred", .label = "Shred count :", .ctlno = 15, .vers = 54, .deflt = "0", .val = Number, .lo = 0, .hi = 10},
    {.name = "autoc", .label = "Autocopy :", .kind = List, .ctlno = 16, .vers = 62, .items = "None|Client|Migration|All", .deflt = "Client"},
};

// "devclass" has neither items nor a control number: picklists() fills it with names from the
// server, and command() writes the chosen one as a bare word after the pool name. This needs a
// nonzero devclass in the dialog row. Collocate starts at GROUP here, while the other define
// tables that have it start at NO.
const DialogControl kDefSeq[] = {
    {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
    {.name = "devclass", .label = "Device class :", .kind = List},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "maxsi", .label = "Maximum file size :", .ctlno = 3, .deflt = "Nolimit"},
    {.name = "crcd", .label = "CRC data :", .kind = List, .ctlno = 4, .vers = 52, .items = "|YES|NO"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 5},
    {.name = "hi", .label = "High migration percent :", .ctlno = 6, .deflt = "90", .page = 1, .val = Number, .lo = 0, .hi = 100},
    {.name = "lo", .label = "Low migration percent :", .ctlno = 7, .deflt = "70", .page = 1, .val = Number, .lo = 0, .hi = 99},
    {.name = "rec", .label = "Reclaim percent :", .ctlno = 8, .deflt = "60", .page = 1, .val = Number, .lo = 1, .hi = 100},
    {.name = "reclaimpr", .label = "Reclaim processes :", .ctlno = 9, .vers = 53, .deflt = "1", .page = 1, .val = Number, .lo = 1, .hi = 999},
    {.name = "reclaimstg", .label = "Reclaim storage pool :", .kind = Combo, .ctlno = 10, .page = 1},
    {.name = "col", .label = "Collocate :", .kind = List, .ctlno = 11, .items = "YES|NO|FILESPACE|GROUP", .deflt = "GROUP"},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 12, .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 13, .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "ovflo", .label = "Overflow location :", .ctlno = 14},
    {.name = "migd", .label = "Migration delay (days) :", .ctlno = 15, .deflt = "0", .page = 1, .val = Number, .lo = 0, .hi = 9999},
    {.name = "migc", .label = "Migration continue :", .kind = List, .ctlno = 16, .items = "YES|NO", .deflt = "YES", .page = 1},
    {.name = "migpr", .label = "Migration processes :", .ctlno = 17, .vers = 53, .deflt = "1", .page = 1, .val = Number, .lo = 1, .hi = 999},
    {.name = "copystg", .label = "Copy storage pools :", .ctlno = 18, .vers = 51},
    {.name = "copyc", .label = "Copy continue :", .kind = List, .ctlno = 19, .vers = 51, .items = "YES|NO", .deflt = "YES"},
    {.name = "activedata", .label = "Active data pools :", .ctlno = 20, .vers = 54},
    {.name = "dedup", .label = "Deduplicate :", .kind = List, .ctlno = 21, .vers = 61, .items = "|NO|YES", .page = 1},
    {.name = "identifypr", .label = "Identify processes :", .ctlno = 22, .vers = 61, .page = 1, .val = Number, .lo = 0, .hi = 50},
    {.name = "autoc", .label = "Autocopy :", .kind = List, .ctlno = 23, .vers = 62, .items = "None|Client|Migration|All", .deflt = "Client"},
    {.name = "reclamationt", .label = "Reclamation type :", .kind = List, .ctlno = 24, .vers = 53, .items = "Threshold|Snaplock", .page = 1},
    {.name = "dataf", .label = "Data format :", .kind = List, .ctlno = 25, .vers = 52, .items = "Native|NONblock|Netappdump|Celerradump|NDMPdump"},
};

// clang-format on
// The copy and the active-data pool defines differ only in the offsite reclaim limit's default
// and in the data formats they offer.
constexpr std::array<DialogControl, 16> copypooldefine(const char *offsitedefault, const char *formats)
{
    // clang-format off
    return {{
        {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
        {.name = "devclass", .label = "Device class :", .kind = List},
        {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
        {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .items = "READWRITE|READONLY|UNAVAILABLE"},
        {.name = "col", .label = "Collocate :", .kind = List, .ctlno = 3, .items = "YES|NO|FILESPACE|GROUP", .deflt = "NO"},
        {.name = "rec", .label = "Reclaim percent :", .ctlno = 4, .deflt = "100", .val = Number, .lo = 1, .hi = 100},
        {.name = "reclaimpr", .label = "Reclaim processes :", .ctlno = 5, .vers = 53, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
        {.name = "reclamationt", .label = "Reclamation type :", .kind = List, .ctlno = 6, .vers = 53, .items = "Threshold|Snaplock"},
        {.name = "offsitereclaiml", .label = "Offsite reclaim limit :", .ctlno = 7, .vers = 53, .deflt = offsitedefault, .val = Number, .lo = 0, .hi = 99999, .words = "NOLIMIT"},
        {.name = "maxscr", .label = "Maximum scratch", .ctlno = 8, .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
        {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 9, .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
        {.name = "ovflo", .label = "Overflow location :", .ctlno = 10},
        {.name = "dataf", .label = "Data format :", .kind = List, .ctlno = 11, .vers = 52, .items = formats},
        {.name = "crcd", .label = "CRC data :", .kind = List, .ctlno = 12, .vers = 52, .items = "YES|NO", .deflt = "NO"},
        {.name = "dedup", .label = "Deduplicate :", .kind = List, .ctlno = 13, .vers = 61, .items = "|NO|YES"},
        {.name = "identifypr", .label = "Identify processes :", .ctlno = 14, .vers = 61, .val = Number, .lo = 0, .hi = 50},
    }};
    // clang-format on
}
// clang-format off

const auto kDefCopy = copypooldefine("NOLIMIT", "Native|NONblock|Netappdump|Celerradump|NDMPdump");
// The arrays returned by copypooldefine() must be kept in named objects at this level, because
// kDialogs only holds spans on them. A span on the temporary result of the call would point to
// dead memory as soon as the table had been built.
const auto kDefActive = copypooldefine("Nolimit", "Native|NONblock");

// The rows for this table and for kDefSeq both have an empty head, so both commands begin "def
// stg", name, device class. What tells the two apart is in the remaining arguments: here the data
// format offers the dump formats alone, without a blank or a native choice.
const DialogControl kDefDump[] = {
    {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
    {.name = "devclass", .label = "Device class :", .kind = List},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "col", .label = "Collocate :", .kind = List, .ctlno = 3, .items = "YES|NO|FILESPACE|GROUP", .deflt = "NO"},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 4, .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 5, .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "dataf", .label = "Data format :", .kind = List, .ctlno = 6, .vers = 52, .items = "Netappdump|Celerradump|NDMPdump"},
};

// Here the password has a control number like its neighbours, so it travels with the ordinary
// arguments and the dialog row does not set cloudpassword. The control numbers after it are
// therefore one higher than in kUpdCloud: the cloud location is 6 here and 5 there. V1SWIFT is
// offered only when a pool is defined.
const DialogControl kDefCloud[] = {
    {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
    {.name = "cloudtype", .label = "Cloud type :", .kind = List, .ctlno = 2, .items = "AZURE|S3|SOFTLAYER|SWIFT|V1SWIFT", .deflt = "SWIFT"},
    {.name = "cloudurl", .label = "Cloud URL :", .ctlno = 3, .maxlen = 255},
    {.name = "identity", .label = "Identity :", .ctlno = 4, .maxlen = 64},
    {.name = "password", .label = "Password :", .kind = Password, .ctlno = 5, .maxlen = 64},
    {.name = "cloudlocation", .label = "Cloud location :", .kind = List, .ctlno = 6, .vers = 715, .items = "Offpremise|Onpremise"},
    {.name = "access", .label = "Access :", .kind = List, .ctlno = 7, .items = "Readwrite|Readonly|Unavailable"},
    {.name = "maxwriters", .label = "Max. writers :", .ctlno = 8, .deflt = "Nolimit", .val = Number, .lo = 1, .hi = 99999, .words = "NOLIMIT"},
    {.name = "reusedelay", .label = "Reuse delay (days) :", .ctlno = 9, .deflt = "1", .val = Number, .lo = 0, .hi = 9999},
    {.name = "encrypt", .label = "Encrypt :", .kind = List, .ctlno = 10, .vers = 715, .items = "Yes|No"},
    {.name = "bucketn", .label = "Bucket name :", .ctlno = 11, .maxlen = 64},
};

// No device class control: the head " stgt=directory " of the dialog row says what kind of pool is
// made. Encrypt names Yes as its default although No is its first item, so the order of the items
// alone does not tell the starting value.
const DialogControl kDefContainer[] = {
    {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
    {.name = "access", .label = "Access :", .kind = List, .ctlno = 2, .items = "Readwrite|Readonly|Unavailable"},
    {.name = "maxsize", .label = "Maximum file size :", .ctlno = 3, .deflt = "Nolimit"},
    {.name = "maxwriters", .label = "Max. writers :", .ctlno = 4, .deflt = "Nolimit", .val = Number, .lo = 1, .hi = 99999, .words = "NOLIMIT"},
    {.name = "next", .label = "Next storage pool :", .kind = Combo, .ctlno = 5},
    {.name = "protect", .label = "Protect storage pool :", .ctlno = 6},
    {.name = "protectloc", .label = "Protect local storage pools :", .ctlno = 7, .vers = 717},
    {.name = "reusedelay", .label = "Reuse delay (days) :", .ctlno = 8, .deflt = "1", .val = Number, .lo = 0, .hi = 9999},
    {.name = "compression", .label = "Compression :", .kind = List, .ctlno = 9, .vers = 715, .items = "No|Yes"},
    {.name = "encrypt", .label = "Encrypt :", .kind = List, .ctlno = 10, .vers = 812, .items = "No|Yes", .deflt = "Yes"},
};

// Its dialog row has devclass 2, so picklists() offers sequential device classes without those of
// the FILE kind. The other define dialogs with a device class use 1 and offer the full list from
// listdevclasses().
const DialogControl kDefContainerCopy[] = {
    {.name = "poolname", .label = "Storage pool name :", .maxlen = 30, .required = true},
    {.name = "devclass", .label = "Device class :", .kind = List},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 2, .items = "READWRITE|READONLY|UNAVAILABLE"},
    {.name = "protectpr", .label = "Protect processes :", .ctlno = 3, .deflt = "1", .val = Number, .lo = 1, .hi = 20},
    {.name = "reclaim", .label = "Reclaim percent :", .ctlno = 4, .deflt = "100", .val = Number, .lo = 1, .hi = 100},
    {.name = "reu", .label = "Reuse delay (days) :", .ctlno = 5, .deflt = "0", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxscr", .label = "Maximum scratch", .ctlno = 6, .deflt = "100", .val = Number, .lo = 0, .hi = 100000000},
};

// Every control is numbered, the pool included, so command() adds nothing but the verb in front of
// the collected arguments. The combo must be named "stgpool", since picklists() fetches it without
// checking that it exists.
const DialogControl kDefSpacet[] = {
    {.name = "stgpool", .label = "Storage pool :", .kind = Combo, .ctlno = 1},
    {.name = "full", .label = "Full percentage :", .ctlno = 2, .val = Number, .lo = 0, .hi = 99},
    {.name = "space", .label = "Space expansion (%):", .ctlno = 3, .val = Number, .lo = 0, .hi = 200},
    {.name = "exp", .label = "Expansion prefix :", .ctlno = 4, .maxlen = 255},
};

// The same controls, ranges and numbers as in kDefSpacet, with the columns of stgspacetrigger
// added so that present values can be read. A change to a limit or a name usually belongs in both
// tables.
const DialogControl kUpdSpacet[] = {
    {.name = "stgpool", .label = "Storage pool :", .kind = Combo, .ctlno = 1, .colname = "stgpool"},
    {.name = "full", .label = "Full percentage :", .ctlno = 2, .colname = "fullpct", .val = Number, .lo = 0, .hi = 99},
    {.name = "space", .label = "Space expansion (%):", .ctlno = 3, .colname = "expansionpct", .val = Number, .lo = 0, .hi = 200},
    {.name = "exp", .label = "Expansion prefix :", .ctlno = 4, .colname = "expansion_prefix", .maxlen = 255},
};

using D = PoolDialogDesc;

// Builds the spec shared by the pool updates; only the caption, controls and pages differ. The
// controls are held as a span and the texts as pointers, with nothing copied, so pass arrays and
// literals that live as long as the program, not locals.
DialogSpec update(const char *caption, std::span<const DialogControl> controls, const char *pages = "")
{
    // The pool is looked up in "stgpools" by the "stgpool_name" column, so the .colname values of
    // the update tables must be columns that this source provides.
    return DialogSpec{.caption = caption, .controls = controls, .pages = pages, .update = true, .query = "q stg",
                      .from = "stgpools", .key = "stgpool_name", .verb = "upd stg"};
}

// Leaves update, query, from and key at their defaults, since a pool that does not exist yet has
// nothing to read. The verb is the same for all pool types; the type itself comes from the head
// text in the row of kDialogs.
DialogSpec define(const char *caption, std::span<const DialogControl> controls, const char *pages = "")
{
    return DialogSpec{.caption = caption, .controls = controls, .pages = pages, .verb = "def stg"};
}

// The values after the spec are positional: kind, head, devclass, maxsi, devtype, cloudpassword,
// and those left out keep their defaults. So {"", 0, 1, true} after Update means no head, no
// device class, size mode 1, and a device type check for deduplication. devclass, maxsi, devtype
// and cloudpassword each promise that the control table holds the control they need. Class names
// must be unique, because pooldialog() stops at the first match, and start with one letter that
// the constructor cuts off.
const PoolDialogDesc kDialogs[] = {
    {"Tupdstgseq_f", update("Primary sequential storage pool update", kUpdSeq, kPages), D::Update, "", 0, 1, true},
    {"Tupdstgdisk_f", update("Primary disk storage pool  update", kUpdDisk), D::Update, "", 0, 2},
    {"Tupdstgcopy_f", update("Copy storage pool update", kUpdCopy), D::Update, "", 0, 0, true},
    {"Tupdstgactive_f", update("Active data storage pool update", kUpdCopy), D::Update, "", 0, 0, true},
    {"Tupdstgdump_f", update("Update primary sequential storage pool of format dump", kUpdDump), D::Update},
    {"Tupdstgcloud_f", update("Update cloud storage pool", kUpdCloud), D::Update, "", 0, 0, false, true},
    {"Tupdstgcontainer_f", update("Update container storage pool", kUpdContainer), D::Update},
    {"Tupdstgcontainercopy_f", update("Container copy storage pool update", kUpdContainerCopy), D::Update},
    {"Tdefstgdisk_f", define("Define primary disk storage pool", kDefDisk), D::Define, " disk"},
    {"Tdefstgseq_f", define("Define primary sequential storage pool", kDefSeq, kPages), D::Define, "", 1},
    {"Tdefstgcopy_f", define("Define copy storage pool", kDefCopy), D::Define, " po=co", 1},
    {"Tdefstgactive_f", define("Define active data storage pool", kDefActive), D::Define, " po=active", 1},
    {"Tdefstgdump_f", define("Define primary sequential storage pool of format dump", kDefDump), D::Define, "", 1},
    {"Tdefstgcloud_f", define("Define a cloud storage pool", kDefCloud), D::Define, " stgt=cloud "},
    {"Tdefstgcontainer_f", define("Define a container storage pool", kDefContainer), D::Define, " stgt=directory "},
    {"Tdefstgcontainercopy_f", define("Define container copy storage pool", kDefContainerCopy), D::Define, " po=copycon", 2},
    {"Tdefstgspacetrig_f", DialogSpec{.caption = "Define storage pool space trigger", .controls = kDefSpacet, .verb = "def spacet stg"},
     D::SpaceDefine},
    {"Tupdstgspacetrig_f",
     DialogSpec{.caption = "Update storage pool space trigger", .controls = kUpdSpacet, .update = true,
                .query = "q spacet stg stgpool=", .from = "stgspacetrigger", .key = "stgpool", .verb = "upd spacet stg"},
     D::SpaceUpdate},
};
// clang-format on

} // namespace

// The span points into a table with static lifetime, so callers may keep it, and pointers to its
// rows, for as long as the program runs.
std::span<const PoolDialogDesc> pooldialogs()
{
    return kDialogs;
}

// Compares the whole name, case included, and returns a pointer into the static table, which the
// caller must not delete. An unknown class gives a null pointer, so check it before building a
// Tstgpooldlg_f, whose constructor takes a reference.
const PoolDialogDesc *pooldialog(const QString &cls)
{
    for (const PoolDialogDesc &d : kDialogs)
        if (cls == QLatin1String(d.cls))
            return &d;
    return nullptr;
}

// Turns a byte count into the shortest exact size word: it takes the largest unit that divides the
// count without a remainder, so no precision is lost when the value is sent back. "1610612736.0"
// is not a whole number of G (1.5), but it is 1536 times 1048576, so the result is "1536M".
QString maxsizeword(const QString &bytes)
{
    bool ok = false;
    // The value may come with decimals ("1610612736.0"); only whole bytes count.
    const qint64 v = bytes.trimmed().section(u'.', 0, 0).toLongLong(&ok);
    // Text that is no number, an empty value, zero and negatives come back as text, cut at the
    // first dot: "0.0" becomes "0". Zero has to leave here, as it is divisible by every unit and
    // would otherwise become "0P". shownmaxsize() relies on getting a plain "0".
    if (!ok || v <= 0)
        return bytes.trimmed().section(u'.', 0, 0);
    static const char units[] = "PTGMK";
    // Goes from the largest unit to the smallest, so the first hit gives the smallest number. The
    // order of the letters and the shift belong together: index 0 is P with a shift of 50 bits,
    // index 2 is G with 30, index 4 is K with 10.
    for (int i = 0; i < 5; ++i) {
        // The cast comes before the shift because a plain int could not hold a shift of 40 or 50
        // bits.
        const qint64 unit = qint64(1) << (10 * (5 - i));
        if (v % unit == 0)
            return QString::number(v / unit) + QLatin1Char(units[i]);
    }
    // Not even a multiple of 1024, for example 1500: the number of bytes is given without a unit
    // rather than rounded.
    return QString::number(v);
}

// Prepares a maximum size read from the server for the edit field, following the mode in the
// dialog row. Mode 0 leaves it untouched, mode 1 shows a missing size as NOLIMIT, and mode 2 shows
// a missing or zero size as an empty field.
QString shownmaxsize(const QString &read, int mode)
{
    const QString t = read.trimmed();
    // Returns the text as read, not the trimmed copy, so that mode 0 really changes nothing.
    if (mode == 0)
        return read;
    if (t.isEmpty())
        return mode == 1 ? QStringLiteral("NOLIMIT") : QString();
    // A value that does not begin with a digit, such as a NOLIMIT already sent as a word, is kept
    // apart from surrounding blanks. After the check above, t has at least one character, so at(0)
    // is within bounds.
    if (!t.at(0).isDigit())
        return t;
    const QString word = maxsizeword(t);
    // Only mode 2 treats zero as no size at all. With "0" read, mode 1 shows "0" and mode 2 an
    // empty field; "1073741824" gives "1G" in both.
    return mode == 2 && word == u"0" ? QString() : word;
}

} // namespace korv

// One class serves every row of the table; what differs between the dialogs is taken from the
// description. Rows from pooldialog() have static lifetime and therefore outlive the form.
Tstgpooldlg_f::Tstgpooldlg_f(QWidget *owner, const korv::PoolDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    // Drops the first letter of the class name, so "Tupdstgseq_f" becomes the object name
    // "updstgseq_f". This gives each dialog its own object name even though they share one C++
    // class.
    setObjectName(QLatin1String(desc.cls).mid(1));
}

// Only the space trigger update needs its own query, because " f=d" has to follow the pool name,
// while the query in the spec ends at "stgpool=". The other kinds use the text made by the base
// class.
QString Tstgpooldlg_f::detailquery() const
{
    if (m_desc.kind != korv::PoolDialogDesc::SpaceUpdate)
        return Tblockform::detailquery();
    // Without a selected pool object() is not called, and the result is an empty query. An empty
    // object name gives the same, so a query with nothing after "stgpool=" is never built.
    const QString obj = mydata.isEmpty() ? QString() : object();
    return obj.isEmpty() ? QString()
                         : QStringLiteral("-displ=list q spacet stg stgpool=") + obj + QStringLiteral(" f=d");
}

// Builds the full command from the dialog's kind, the values checked here and cmdarg, the
// arguments gathered from the controls. An empty result means that there is nothing to send; where
// a typed value was refused, the user has already been shown the reason.
QString Tstgpooldlg_f::command() const
{
    using K = korv::PoolDialogDesc;
    switch (m_desc.kind) {
    case K::Update: {
        const QString obj = object();
        // An update without a pool name would apply the arguments to nothing definite, so no
        // command is made.
        if (obj.isEmpty())
            return {};
        QString pw;
        // The flag is tested first because only the cloud update has a "password" control to
        // fetch. A blank field adds no password parameter at all, so other settings can be changed
        // without typing the password again.
        if (m_desc.cloudpassword && !edit("password")->text().trimmed().isEmpty()) {
            // Quoted like any other value; the log window and the trace mask it.
            const korv::Quoted q = korv::ispvalue(u"Password", edit("password")->text().trimmed());
            // A password that cannot be quoted stops the whole command. Going on without it would
            // carry out the other changes while the user believes that the password was changed
            // too.
            if (!q) {
                plat::showMessage(QStringLiteral("Error"), q.error);
                return {};
            }
            pw = QStringLiteral(" password=") + q.text;
        }
        // The object name comes first, then the password, then the rest. No separator is added
        // here, which is why the password text brings its own leading blank.
        return QStringLiteral("upd stg ") + obj + pw + cmdarg;
    }
    // The order of the parts is fixed: pool name, device class if the dialog has one, head,
    // arguments. For a copy pool P1 on a class C1 the text starts "def stg P1 C1 po=co". The name
    // and the class are positional words without a keyword, so swapping them would change their
    // meaning.
    case K::Define: {
        const korv::Quoted name = korv::ispname(u"Storage pool name", edit("poolname")->text());
        if (!name) {
            plat::showMessage(QStringLiteral("Error"), name.error);
            return {};
        }
        QString cmd = QStringLiteral("def stg ") + name.text;
        // Any nonzero value means that the command needs a class; whether it is 1 or 2 matters
        // only to picklists(). The text is checked like the pool name, so a value that is not a
        // valid name ends in a message and no command.
        if (m_desc.devclass) {
            const korv::Quoted dc = korv::ispname(u"Device class", combo("devclass")->currentText());
            if (!dc) {
                plat::showMessage(QStringLiteral("Error"), dc.error);
                return {};
            }
            cmd += u' ' + dc.text;
        }
        // The head is appended as it stands, so its own leading blank separates it from the name
        // or class before it. A new head in kDialogs must start with one.
        return cmd + QLatin1String(m_desc.head) + cmdarg;
    }
    // Both trigger dialogs have their pool among the numbered controls, so the verb from the spec
    // and the arguments make the whole command, with no name to check here.
    case K::SpaceDefine:
    case K::SpaceUpdate:
        return QLatin1String(m_desc.spec.verb) + cmdarg;
    }
    // Reached only if kind holds none of the values above; without it the function would end
    // without returning a value.
    return {};
}

// Fills the combos whose entries depend on the server: next and reclaim pool, device class, and
// the pool of a space trigger. Starting entries are set after filling, since an index or text
// cannot be selected in a list that is not there yet.
void Tstgpooldlg_f::picklists()
{
    // Uses findChild() and a null check because many dialogs have neither "next" nor "reclaimstg";
    // for those the call does nothing. The head is captured by value, so the inner function has
    // its own copy and does not depend on this parameter.
    const auto primary = [this](const char *name, const QString &head) {
        if (QComboBox *c = findChild<QComboBox *>(QLatin1String(name)))
            korv::fillcombo(
                c, [this, head](QStringList &l) { return listprimarypools(l, head, mytcol, mytserv); });
    };
    // The head of one blank makes the first entry empty in looks, so that no pool can be chosen;
    // the define dialogs select it below.
    primary("next", QStringLiteral(" "));
    primary("reclaimstg", QStringLiteral(" "));
    // Here combo() is used without a check, so a row with a nonzero devclass needs a "devclass"
    // control in its table.
    if (m_desc.devclass) {
        QComboBox *dc = combo("devclass");
        korv::fillcombo(dc, [this](QStringList &l) {
            // Value 1 takes the list as listdevclasses() gives it. Any other nonzero value goes on
            // to the filtered list below.
            if (m_desc.devclass == 1)
                return listdevclasses(l, QString(), mytcol, mytserv);
            // Takes all sequential classes and leaves out those also found in the FILE list. With
            // A, B and F as sequential classes and F as a FILE class, the combo gets A and B, in
            // their original order, and the function returns 2.
            QStringList all;
            listseqdevclasses(all, QString(), mytcol, mytserv);
            QStringList file;
            listfiledevclasses(file, QString(), mytcol, mytserv);
            l.clear();
            for (const QString &d : all)
                if (!file.contains(d))
                    l.append(d);
            return int(l.size());
        });
        // The pool cannot be defined without a class, so the first one is preselected instead of
        // leaving the choice empty.
        dc->setCurrentIndex(0);
    }
    // Space triggers take their pool from disk and FILE pools only, unlike the primary pool lists
    // above.
    if (m_desc.kind == korv::PoolDialogDesc::SpaceDefine ||
        m_desc.kind == korv::PoolDialogDesc::SpaceUpdate) {
        QComboBox *c = combo("stgpool");
        korv::fillcombo(c,
                        [this](QStringList &l) { return listdiskfilepools(l, QString(), mytcol, mytserv); });
        // Done after filling so that the pool the dialog was opened for is selected from the
        // finished list. With no such pool the combo keeps the state it has after filling.
        if (!mydata.isEmpty())
            c->setCurrentText(mydata);
    }
    // A define dialog starts with the blank next pool.
    if (m_desc.kind == korv::PoolDialogDesc::Define)
        for (const char *name : {"next", "reclaimstg"})
            if (QComboBox *c = findChild<QComboBox *>(QLatin1String(name)))
                c->setCurrentIndex(0);
}

// Corrects the values of a pool update once they stand in the controls: the size gets its readable
// form, and Deduplicate is emptied where it does not apply. The other kinds, the space trigger
// update among them, leave at once.
void Tstgpooldlg_f::filled()
{
    if (m_desc.kind != korv::PoolDialogDesc::Update)
        return;
    // The mode is also the switch: 0 skips the lookup, which matters because the tables of those
    // rows have no "maxsi" control. The text is read from the field and written back to it, so the
    // value must already be there.
    if (m_desc.maxsi) {
        QLineEdit *e = edit("maxsi");
        e->setText(korv::shownmaxsize(e->text(), m_desc.maxsi));
    }
    // A disabled Deduplicate needs no decision, so the extra request to the server is spared.
    if (m_desc.devtype && combo("dedup")->isEnabled()) {
        // The pool name goes into a select statement and is therefore made into an SQL string
        // here, not quoted as a command argument as in command().
        const korv::Quoted pool = korv::sqlstring(u"Name", mydata);
        plat::StringGrid grid;
        int rc = 0;
        // The pool row only names its device class, so the join on devclass_name is needed to get
        // the device type. The request is made only if the name could be turned into an SQL
        // string.
        if (pool)
            testcmd(u'S',
                    QStringLiteral("select r.devtype from devclasses r,stgpools p where p.stgpool_name=") +
                        pool.text + QStringLiteral(" and p.devclass=r.devclass_name"),
                    {}, {}, {}, mytserv, korv::Receiver::of(grid), mytcol, rc, nullptr, 20);
        QComboBox *dedup = combo("dedup");
        // Three outcomes are kept apart. A failed request leaves the type unknown and is reported,
        // a request the user cancelled brings no error message, and an answer with FILE in the
        // first cell keeps the value read from the pool. An answer without rows, or with another
        // type such as DISK, selects the blank entry.
        if (pool && !korv::answered(rc) && !korv::lastrequestcancelled()) {
            // Without the device type it is not known whether deduplication applies: nothing
            // is chosen for it, and nothing is sent until the user chooses (the user is told).
            dedup->setCurrentIndex(0);
            // Selecting the blank entry is not enough here: the mark records that the choice could
            // not be read, which sets this case apart from a pool where the blank is the proper
            // value.
            korv::setchoicesread(dedup, false);
            plat::showMessage(
                QStringLiteral("Error"),
                QStringLiteral("The device type of %1 could not be read: %2. Choose Deduplicate "
                               "yourself, or open the dialog again.")
                    .arg(mydata, failurewords(rc)));
        } else if (grid.tag() < 1 || grid.cell(0, 0) != u"FILE") {
            // Deduplication is only for FILE pools: elsewhere the blank entry sends nothing.
            dedup->setCurrentIndex(0);
        }
    }
}
