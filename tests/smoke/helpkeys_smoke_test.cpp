// The help entries of the console's controls: over each control a window or dialog names, the
// hint machinery shows the text of that control's entry ("#" and six digits) from the help
// hints, in the balloon or, for a dialog's "#2" entry, in the dialog's help panel. The windows
// are opened against the demo collector as a user opens them; the dialogs are created as their
// owners create them.
#include "clients/schedstatdetail.h"
#include "core/dialogblock.h"
#include "core/hintdisp.h"
#include "core/myhint.h"
#include "reports/activity.h"
#include "reports/tdpmessages.h"
#include "shell/wiring.h"
#include "tests/smoke/smokefixture.h"

#include <QHelpEvent>

#include <algorithm>
#include <memory>
#include <span>

using smoke::Smoke;

namespace {

// A window or dialog class and the entries of its controls: "control=#key" separated by blanks.
struct Carriers
{
    // The name under which classnamed looks the class up among the registered ones. The rows of
    // kDetails are built directly by their test, so there it only labels a failure.
    const char *cls;
    // Adjacent literals are joined without a separator, so a literal that continues on the next
    // line has to end with a blank. Without it, "nodename=#006005" and the entry after it would
    // fuse into one entry with an unusable key. A control can be written as "parent/control" where
    // its name alone is not unique in the window.
    const char *keys;
};

// clang-format off
const Carriers kWindows[] = {
    {"Tschedstat_f", "numdays=#006001 exceptions=#006002 allnodes=#006003 specnode=#006004 nodename=#006005 "
                     "schedstat_f/updatebut=#006007 header=#000001 localgrid=#000002"},
    {"Tev30day_f", "localgrid=#062001"},
    {"Tsched365_F", "schedlist=#000007 mychart=#000004"},
    {"Tvaultset_f",
     "vaultlist=#057002 vaultname=#057003 vaultdesc=#057003 savevault=#057003 cancelvault=#057003 addvault=#057004 "
     "editvault=#057005 delvault=#057006 defvault=#057007 liblist=#057008 ioslots=#057009 handling1=#057010 "
     "handling2=#057010 handling3=#057010 jobdesc=#057011 newjob=#057012 deljob=#057013 savejob=#057014 "
     "jobactive=#057015 schmonth=#057016 mday=#057016 schweek=#057016 wday=#057016 schday=#057016 "
     "schweekdays=#057016 hour=#057017 minute=#057017 schscript=#057018 details=#057018 coallcopy=#057019 "
     "cofullcopy=#057019 coxxcheck=#057019 coxxvalue=#057019 copools=#057020 addcopy=#057020 remcopy=#057020 "
     "cocopy=#057020 primpools=#057021 addprim=#057021 remprim=#057021 coprim=#057021 cofullprim=#057022 "
     "codb=#057023 cosnap=#057024 cobackupset=#057025 cowait=#057026 coironm=#057027 covault=#057028 "
     "retaindb=#057029 retainsnap=#057030 recopy=#057031 reprim=#057032 redb=#057033 resnap=#057034 "
     "reironm=#057035 cilibrary=#057036 ciioscratch=#057037 ciiopriv=#057037 cilibscratch=#057037 "
     "cilibpriv=#057037 cibar=#057038 cirangefrom=#057039 cirangeto=#057039 month1=#057040 month2=#057040 "
     "month3=#057040 allholidays=#057041 unixserver=#057042 ftpuser=#057042 ftppw=#057042 instdir=#057042 "
     "useftp=#057042 usesftp=#057042 winserver=#057043 winshare=#057043 testunix=#057044 testwin=#057044 "
     "mailplan=#057045 rp1=#057045 rp2=#057045 printplan=#057046 shareplan=#057047 planpath=#057047 "
     "mailrep=#057048 corecv=#057048 cirecv=#057048 printrep=#057049 copyrecv=#057050 imsite=#057051 "
     "imcust=#057051 imuser=#057051 impw=#057051 imhour=#057051 imsecure=#057051 sendnow=#057051"},
    {"Trepcross_f", "replist=#058001 edtitle=#058002 availlist=#058003 sellist=#058004 selbut=#058005 "
                    "deselbut=#058006 upbut=#058007 downbut=#058008 previewbut=#058009 savebut=#058010 "
                    "newbut=#058011 deletebut=#058012 textonly=#058013 graphsonly=#058013 both=#058013"},
    {"Trepcrossd_f", "replist=#058001 edtitle=#058002 availlist=#058003 sellist=#058004 selbut=#058005 "
                     "deselbut=#058006 upbut=#058007 downbut=#058008 previewbut=#058009 savebut=#058010 "
                     "newbut=#058011 deletebut=#058012 days365=#058014 days30=#058014"},
    {"Tfilefetch_f", "winaccess=#064002 winfile=#064003 unixfile=#064003 wintrybut=#064004 unixtrybut=#064004 "
                     "unixuser=#064005 unixpw=#064006 unixpath=#064008"},
    {"Tqnasbackup_f", "nodesel=#007002 fromtimepick=#000005 totimepick=#000005"},
    {"Tretsetcontent_f", "nodecombo=#007002 rulecombo=#007003 countcombo=#007004"},
    {"Tlibvol_f", "librcombo=#007002 statcombo=#007003"},
    {"Tmanclas_f", "domcombo=#052001 polcombo=#052002"},
    {"Tbaactivity_f", "nodecombo=#000006"},
    {"Tnosessum_f", "nodecombo=#000006"},
    {"Tallstat_f", "servselect=#000005"},
    {"Tallstat_mdiparent_f", "servselect=#000005"},
    {"Tstgpool_f", "displaygrid=#000002 mychart=#000004"},
    {"Trepdef_f", "sellibr=#016002 selpools=#016002 selevents=#016002 seldomain=#016002 fixeddate_list=#016003 "
                  "vardate_from=#016003 vardate_to=#016003 output_formatted=#016004 output_raw=#016005 "
                  "output_detailed=#016006 output_average=#016007 seldest=#016008 trendcombo=#016008 "
                  "ed_email=#016009 loadjobglobal=#016010 loadjoblocal=#016010 savejobglobal=#016011 "
                  "savejoblocal=#016011 deletejobglobal=#016012 deletejoblocal=#016012 dolocalbut=#016013 "
                  "doremotebut=#016014"},
};

// Only the controls listed are checked, so a row can be partial: Tupdadmin_f names just sync. The
// same key may stand in many rows and for several controls of one row, as #210002 does for the six
// class boxes of Tgrantauth_f. The order of the rows is the order in which the dialogs are opened.
const Carriers kDialogs[] = {
    {"Tdefcol_f", "ed_cname=#002001 ed_col=#002001"},
    {"Teditserv_f", "ed_name=#003001 ed_host=#003002 ed_port=#003003 ed_admin=#003004 ed_pass=#003005 "
                    "com_version=#003006 checkos390=#003007"},
    {"Tdefstatthresh_f", "name=#253001 act=#253002 cond=#253003 value=#253004 status=#253005"},
    {"Tupdstatthresh_f", "cond=#253003 value=#253004 status=#253005"},
    {"Tdefalerttrig_f", "name=#254001 cat=#254002 admin=#254003"},
    {"Tregadmin_f", "adminname=#209001 password=#209002 forcep=#209003 con=#209004 passe=#209005 "
                    "emailaddress=#209006 auth=#209007 ssl=#209008 alert=#209009 sessionsec=#209010"},
    {"Tupdadmin_f", "sync=#209011"},
    {"Tgrantauth_f", "adminname=#210001 syscl=#210002 polcl=#210002 stocl=#210002 opecl=#210002 anacl=#210002 "
                     "nodcl=#210002 dom=#210003 stg=#210004 auth=#210005 nodom=#210006 nonod=#210007"},
    {"Trevoauth_f", "adminname=#211001 syscl=#211002 polcl=#211002 stocl=#211002 opecl=#211002 anacl=#211002 "
                    "nodcl=#211002 dom=#211003 stg=#211004 auth=#211005 nodom=#211006 nonod=#211007"},
    {"Tdefprofile_f", "profname=#223001 desc=#223002"},
    {"Tdefschedadm53_f", "schedname=#204014 desc=#204001 cmd=#205001 active=#205002 pri=#204005 startd=#204006 "
                         "startt=#204007 dur=#204008 duru=#204009 exp=#204019 maxruntime=#204021 per=#204010 "
                         "peru=#204011 day=#204012 dayofm=#204016 month=#204017 week=#204018 dowany=#204012 "
                         "dowsu=#204012"},
    {"Tadmsched_cop_f", "cursched=#215001 newsched=#215002 rep=#215003"},
    // One entry means one field in every export and import dialog.
    {"Texpseq_admin_f", "enc=#226001 preview=#226002 dev=#226003 scratch=#226004 vol=#226005 usedv=#226006 "
                        "admin=#226019"},
    {"Texpdir_admin_f", "enc=#226001 preview=#226002 tos=#226007 replacedef=#226008 admin=#226019"},
    {"Timport_admin_f", "admin=#227001 preview=#227002 dev=#227003 vol=#227004 replacedef=#227005"},
    {"Texpseq_policy_f", "preview=#226002 dev=#226003 scratch=#226004 vol=#226005 usedv=#226006 domain=#226018"},
    {"Texpdir_policy_f", "previewimport=#226002 tos=#226007 replacedef=#226008 domain=#226018"},
    {"Timport_policy_f", "preview=#227002 dev=#227003 vol=#227004 replacedef=#227005 domain=#227013"},
    {"Texpseq_node_f", "enc=#226001 preview=#226002 dev=#226003 scratch=#226004 vol=#226005 usedv=#226006"},
    {"Texpdir_node_f", "enc=#226001 preview=#226002 tos=#226007 replacedef=#226008"},
    {"Timport_node_f", "preview=#227002 dev=#227003 vol=#227004 replacedef=#227005"},
    {"Texpinv_f", "quiet=#247001 wait=#247002 node=#247003 domain=#247004 typ=#247005 resource=#247006 "
                  "skipdirs=#247007 duration=#247008"},
    {"Tdefserv_f", "servname=#202001 serverpa=#202002 hla=#202003 lla=#202004 desc=#202005 url=#202006 "
                   "crossdef=#202007 vali=#202009 pa=#202010 ssl=#202011 noden=#202012 del=#202013 "
                   "sessionsec=#202014 objectagent=#202016"},
    {"Tupdserv_f", "allowr=#202008 forces=#202015"},
    {"Tdefdevc_3592_f", "classname=#207001 libr=#207002 format=#207003 estcap=#207004 prefix=#207005 "
                        "mountr=#207006 mountw=#207007 mountl=#207008 worm=#207019 scalecap=#207020 "
                        "drivee=#207021"},
    {"Tdefdevc_file_f", "dir=#207009 share=#207010 maxcap=#207011"},
    {"Tdefdevc_worm_f", "devt=#207012"},
    {"Tdefdevc_remfile_f", "maxcap=#207013 twos=#207014"},
    {"Tdefdevc_server_f", "servern=#207015 maxcap=#207016 retryp=#207017 retryi=#207018"},
    {"Tdefdevc_lto_f", "drivee=#207022"},
    {"Tdefdevc_ecart_f", "lbp=#207023 drivee=#207024"},
    {"Tdefdevc_centera_f", "classname=#246001 hla=#246002 mincap=#246003 mountl=#246004"},
    {"Tdeflibrsan_f", "librname=#220001 libt=#220002 scratchcat=#220003 privatecat=#220004 acsid=#220005 "
                      "wwn=#220007 ser=#220008 share=#220010 autol=#220013 wormscr=#220014 resetd=#220015"},
    {"Tdeflibrlocal_f", "mediat=#220006 relabelscr=#220016"},
    {"Tdeflibrclient_f", "prim=#220009"},
    {"Tupdlibrext_f", "obeymountr=#220011 lanf=#220012"},
    {"Tupdlibrlocal63_f", "libt=#220017"},
    {"Tperfliba_f", "libr=#251001 act=#251002 sourc=#251003 prev=#251004 devi=#251005 pref=#251006"},
    {"Tdefdrive_f", "libr=#219001 drivename=#219002 wwn=#219003 ser=#219004 onl=#219005 elem=#219006 "
                    "acsdrvid=#219007 cleanfreq=#219008"},
    {"Tdefpath_drive_f", "sourcename=#208001 destname=#208002 srct=#208003 autod=#208004 libr=#208005 "
                         "devi=#208006 onl=#208007 dir=#208008"},
    {"Tmovemedia_f", "name=#233001 stg=#233002 days=#233003 wherest=#233004 wherestatu=#233005 acc=#233006 "
                     "ovflo=#233007 rem=#233008 cm=#233009 cmdf=#233010 app=#233011 checkl=#233012 cap=#233013"},
    {"Tdefdatamover_f", "name=#229001 hla=#229002 lla=#229003 user=#229004 pas=#229005 onl=#229006 "
                        "dataf=#229007 typ=#229008"},
    {"Tdefdom_f", "domname=#212001 desc=#212002 backret=#212003 archret=#212004 activedest=#212005 "
                  "replstate=#212006 arreplrule=#212007 bkreplrule=#212007 spreplrule=#212007"},
    {"Tdefpol_f", "polname=#213001 domain=#213002 desc=#213003"},
    {"Tmg_cre_f", "listdom=#201001 listpol=#201002 edname=#201003 desc=#201004 migdest=#201005 "
                  "spacemgtech=#201006 automigno=#201007 migrequiresb=#201008"},
    {"Tcopyba_cre_f", "listclass=#201009 dest=#201010 freq=#201011 vere=#201012 rete=#201013 verd=#201014 "
                      "reto=#201015 mode=#201016 ser=#201017 tocd=#201018"},
    {"Tcopyar_cre_f", "retv=#201019 reti=#201020"},
    {"Tdefschedcli53_f", "domname=#204015 schedname=#204014 desc=#204001 act=#204002 subact=#204020 "
                         "opt=#204003 obj=#204004 pri=#204005 startd=#204006 startt=#204007 dur=#204008 "
                         "duru=#204009 exp=#204013 per=#204010 peru=#204011 day=#204012 dayofm=#204016 "
                         "month=#204017 week=#204018 dowany=#204012"},
    {"Tdefschedcli_f", "sc0a=#204015 sc0=#204014 sc1=#204001 sc2=#204002 sc3=#204003 sc4=#204004 sc5=#204005 "
                       "sc6=#204006 sc7=#204007 sc8=#204008 sc9=#204009 sc10=#204010 sc11=#204011 "
                       "sc12=#204012 sc13=#204013"},
    {"Tclisched_cop_f", "cursched=#214001 curdom=#214002 newdom=#214003 newsched=#214004 rep=#214005"},
    {"Tdefcliaction_f", "node=#228001 domain=#228002 act=#228003 opt=#228004 obj=#228005 subact=#228006"},
    {"Tdefvfsmap_f", "nodename=#243001 vfsname=#243002 fsname=#243003 pathname=#243004 namet=#243005"},
    {"Tbackupnode_f", "nodename=#244001 fsname=#244002 mg=#244003 toc=#244004 wait=#244005 mode=#244006 "
                      "type=#244007"},
    {"Trestorenode_f", "nodename=#245001 srcfs=#245002 destfs=#245003 filelist=#245004 namet=#245005 "
                       "pitdate=#245006 pittime=#245007 wait=#245008 type=#245009"},
    {"Tdefretrule_f", "rulename=#278001 node=#278002 fspace=#278003 desc=#278004 nametype=#278005 "
                      "codetype=#278006 retention=#278007 active=#278008 day=#278009 freq=#278010 "
                      "startt=#278011 startd=#278012 dayofm=#278014 month=#278015 week=#278016 dowany=#278009 "
                      "dowsu=#278009"},
    {"Tupdretruleadd_rem_f", "radioadd=#278013 radiorem=#278013"},
};

// The event details of the client schedule windows and a tab of the TDP messages.
const Carriers kDetails[] = {
    {"Tschedstatdetail_f", "list_n=#100001"},
    {"Ttdpmsgdetail_f", "localgrid=#007001"},
};
// clang-format on

class HelpKeys : public Smoke
{
protected:
    // Runs before each test and loads the entries of all three tables, whichever of them the test
    // reads. What it sets up is reached through global accessors, so TearDown has to undo it.
    void SetUp() override
    {
        Smoke::SetUp();
        // Every entry's text names its key, so the text shown tells which entry a control has.
        QByteArray hints;
        // The spans let three arrays of different lengths go through one loop. Each entry adds two
        // lines, the key and then its text: #006001 gives "#006001" followed by "help #006001".
        // expectcarried builds the same "help " text for its comparison, so the two places must
        // change together. A key that occurs in several rows is added again with identical text.
        for (const std::span<const Carriers> table :
             {std::span<const Carriers>(kWindows), std::span<const Carriers>(kDialogs),
              std::span<const Carriers>(kDetails)})
            for (const Carriers &c : table)
                for (const auto &[control, key] : entries(c))
                    hints += key.toLatin1() + "\nhelp " + key.toLatin1() + '\n';
        korv::helphints().load(hints);
        // The console's own start-up installs the hint handler.
        korv::wireconsole();
    }

    // The balloon, the hint handler and the hint texts outlive the fixture, so they are put away
    // here before the base class tears down its part. Otherwise a later test in the same process
    // would start with this test's made-up texts and a handler still installed.
    void TearDown() override
    {
        korv::hintwindow()->hide();
        korv::removehinthandler();
        korv::helphints().clear();
        Smoke::TearDown();
    }

    // Turns a row's keys into pairs of control and key, in the order written. Both SetUp and
    // expectcarried read the tables through it, so the texts loaded and the texts expected come
    // from the same parse.
    static QList<std::pair<QString, QString>> entries(const Carriers &c)
    {
        QList<std::pair<QString, QString>> out;
        // Skipping empty parts makes doubled or trailing blanks harmless, and a row with no keys
        // gives an empty list.
        for (const QString &e : QString::fromLatin1(c.keys).split(u' ', Qt::SkipEmptyParts)) {
            // For "numdays=#006001" the sign is at index 7, so the control is "numdays" and the
            // key is everything from index 8. An entry must contain the sign: without one indexOf
            // gives -1, and both halves become the whole entry.
            const qsizetype eq = e.indexOf(u'=');
            out.append({e.left(eq), e.mid(eq + 1)});
        }
        return out;
    }

    // What the user reads with the mouse resting on the middle of the control: the balloon's
    // text, or for a dialog's own entries the text of its help panel.
    static QString hovered(QWidget *control)
    {
        // The point is in the control's own coordinates. A composite control, such as a grid with
        // a viewport, is covered there by a child widget, and the mouse would reach that child
        // first. The event therefore goes to the child when there is one and to the control itself
        // otherwise.
        const QPoint at = control->rect().center();
        QWidget *under = control->childAt(at);
        QWidget *target = under ? under : control;
        // Only a Tblockform has a help panel. For other windows the cast gives null, panel stays
        // null and the balloon is the only place a text can come from.
        auto *dialog = qobject_cast<Tblockform *>(control->window());
        Thintdisp_f *panel = dialog ? dialog->hd : nullptr;
        // The panel keeps its last text, so it is emptied first. Otherwise a control without an
        // entry could pass on the text left by the one hovered before it.
        if (panel)
            panel->mytxt.clear();
        // Hidden for the same reason: if the balloon is visible after the event, this event raised
        // it.
        korv::hintwindow()->hide();
        // A help event carries its position relative to the widget that receives it, so the point
        // is converted from the control to the target. When the target is the control itself, the
        // point stays as it is.
        const QPoint local = target->mapFrom(control, at);
        QHelpEvent e(QEvent::ToolTip, local, target->mapToGlobal(local));
        // sendEvent delivers the event before it returns, so the balloon and the panel can be read
        // on the next lines without running the event loop.
        QApplication::sendEvent(target, &e);
        // The balloon takes precedence; the panel is read only when no balloon came up.
        if (korv::hintwindow()->isVisible())
            return korv::hintwindow()->text();
        // A control that shows nothing in either place gives an empty string, which never equals
        // an expected text and is reported as "" in the failure.
        return panel ? panel->mytxt : QString();
    }

    // Every control of the table shows its entry's text; the failures name the control.
    static void expectcarried(QWidget *root, const Carriers &c)
    {
        // Mismatches are collected and asserted once at the end, so one run names every wrong
        // control of the class instead of stopping at the first.
        QStringList wrong;
        for (const auto &[name, key] : entries(c)) {
            // "parent/control" names a control by the object name of its parent as well.
            const QString parent = name.section(u'/', 0, -2);
            // For "schedstat_f/updatebut" the parent is "schedstat_f" and the name searched for is
            // "updatebut"; for plain "numdays" the parent is empty and the whole name is used. The
            // search goes through all levels below root.
            QList<QWidget *> found = root->findChildren<QWidget *>(name.section(u'/', -1));
            // Only the immediate parent is compared, so a control is qualified by one level:
            // "a/b/c" would look for a parent named "a/b". The widgets found lie below root, so
            // parentWidget is not null here.
            if (!parent.isEmpty())
                found.removeIf([&parent](QWidget *w) { return w->parentWidget()->objectName() != parent; });
            // Exactly one match is required. None means the control is missing or renamed; with
            // several, hovering the first would leave it open which one was tested. The message
            // lists the parents' names, which are what a "parent/control" entry needs to tell them
            // apart.
            if (found.size() != 1) {
                QStringList parents;
                for (QWidget *w : found)
                    parents << w->parentWidget()->objectName();
                wrong << QStringLiteral("%1: %2 controls (in %3)")
                             .arg(name)
                             .arg(found.size())
                             .arg(parents.join(u','));
                continue;
            }
            const QString shown = hovered(found.front());
            // The comparison is exact, so the text of a neighbouring entry fails as well as no
            // text. The three arguments are filled in by one arg call, so a percent sign in the
            // shown text is not taken for a place marker.
            if (shown != QStringLiteral("help ") + key)
                wrong << QStringLiteral("%1: \"%2\" instead of the text of %3").arg(name, shown, key);
        }
        // An EXPECT rather than an ASSERT: the caller goes on afterwards, which the dialog test
        // relies on to close its dialog.
        EXPECT_TRUE(wrong.isEmpty()) << c.cls << "\n" << wrong.join(u'\n').toStdString();
    }
};

// The registered class of a table's name, nullptr when none is.
template <class Class> const Class *classnamed(const QList<Class> &classes, const char *name)
{
    // The name must match exactly, including case, and the first match counts.
    const auto at = std::find_if(classes.begin(), classes.end(),
                                 [name](const Class &c) { return c.name == QLatin1String(name); });
    // The pointer leads into the caller's list and is valid only as long as that list exists
    // unchanged. Callers therefore keep the list in a local variable rather than passing a
    // temporary.
    return at == classes.end() ? nullptr : &*at;
}

// Opens the windows one after another. A class that is not registered or a window that does not
// open ends the whole test through ASSERT, so the rows after it are not checked; the dialog test
// skips just the row instead.
TEST_F(HelpKeys, WindowControlsShowTheirEntries)
{
    const QList<korv::WindowClass> classes = korv::windowclasses();
    for (const Carriers &c : kWindows) {
        SCOPED_TRACE(c.cls);
        const korv::WindowClass *cls = classnamed(classes, c.cls);
        ASSERT_TRUE(cls) << c.cls << " is not registered";
        // The QPointer turns null if the window is destroyed in the meantime, which makes the
        // delete below harmless in that case.
        const QPointer<Tjform> w = openrecipe(*cls);
        ASSERT_TRUE(w);
        expectcarried(w, c);
        // The window is deleted outright, not just closed, so that it is gone before the next row
        // opens its own.
        delete w.data();
        flushdeletes();
    }
}

// These two are constructed directly on the stack, with no recipe, owner or event loop, and are
// never shown by the test. The indices below depend on the order of the rows in kDetails.
TEST_F(HelpKeys, EventDetailsShowTheirEntries)
{
    Tschedstatdetail_f details;
    expectcarried(&details, kDetails[0]);
    // An empty message list is enough, since the entry belongs to the grid and not to what it
    // holds.
    Ttdpmsgdetail_f messages(nullptr, std::make_shared<const std::vector<QStringList>>(),
                             korv::MessageTab{QStringLiteral("NODE1"), 0, 0, 0});
    expectcarried(&messages, kDetails[1]);
}

// Each dialog is checked from inside its own run: the step given to driving does the hovering and
// rejects the dialog, and rundialog starts it. Failures are recorded without leaving the loop, so
// one bad row does not hide the others.
TEST_F(HelpKeys, DialogControlsShowTheirEntries)
{
    const QList<korv::DialogClass> classes = korv::dialogclasses();
    for (const Carriers &c : kDialogs) {
        SCOPED_TRACE(c.cls);
        const korv::DialogClass *cls = classnamed(classes, c.cls);
        if (!cls) {
            ADD_FAILURE() << c.cls << " is not registered";
            continue;
        }
        // Opened from its owner as the user opens it; the help panel takes its entries once the
        // dialog is up.
        QPointer<Tjform> owner;
        // Without its owner the dialog cannot be created as a user would get it, so the row ends
        // here.
        if (!openowner(cls->smoke, owner))
            continue;
        Teditform *dlg = cls->create(owner);
        // The step has to be in place before rundialog, because it acts while the dialog is
        // running. It captures dlg and c by reference, so it belongs to this turn of the loop
        // only.
        driving.drive(QString(), [&](QDialog *d) {
            // Returning false keeps the step pending, both for some other dialog that comes up and
            // for this one until it reports itself shown. Hovering earlier would find a help panel
            // without its entries.
            if (d != dlg || !dlg->formshown())
                return false;
            expectcarried(dlg, c);
            // Rejecting ends the dialog without accepting its values, which lets rundialog return.
            dlg->reject();
            return true;
        });
        rundialog(dlg, cls->smoke.t1, cls->smoke.t2, cls->smoke.t3);
        // A pending step means the lambda never returned true, so no control was hovered. Without
        // this check a dialog that never showed would pass unnoticed.
        EXPECT_EQ(driving.pending(), 0) << c.cls << " did not run";
        // The owner goes only after the dialog has finished, and before the next row opens
        // another. If it is already gone, the QPointer gives null and the delete does nothing.
        delete owner.data();
        flushdeletes();
    }
}

} // namespace
