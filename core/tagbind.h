#pragma once
// Tag binding: the controls of a settings window tied to slots of its record by tag number.
// Each window lists its bindings in creation order; the load walk sets the controls from the
// record and the save walk stores them back. Tags outside the window's ranges are left alone.

#include <QString>
#include <vector>

class QWidget;
class tattrec;
class tlocsetrec;
class tservrow;
class tsetrec;
class tviewopts;
class tvaultrec;

namespace korv {

struct TagBinding
{
    QWidget *control = nullptr;
    int tag = 0;
    QString field; // how messages name the control; its objectName when empty
};
using TagBindings = std::vector<TagBinding>;

// Whose ranges apply.
enum class TagWindow {
    Global, // 101-199 edit int, 201-299 check bol, 301-399 edit str, 401-499 spin int,
            // 500-599 spin check period, 600-699 edit check limit, 700-799 drop-down int,
            // 800-899 check mail, 5000-5029 server name labels (load only)
    Local,  // 1301-1399 edit str, 1401-1498 spin int, 1501-1597 check int (0/1)
    Viewer, // 101-199 edit int, 201-299 check bol, 301-399 drop-down int
    Vault,  // 101-199 edit int, 201-299 check bol, 301-399 spin int, 401-499 edit str (255),
            // 501-599 check int (0/1)
};

// The global settings window saves the periodic checks (tags 500-699 and 800-899) only with
// the periodic-check page's own Save, and everything else only with its general save.
enum class TagSave { General, PeriodicChecks };

struct TagRecords
{
    tsetrec *set = nullptr;
    tattrec *att = nullptr;
    tlocsetrec *loc = nullptr;
    tviewopts *view = nullptr;
    const tservrow *servers = nullptr; // server names for the labels 5000-5029
    tvaultrec *vault = nullptr;
};

// Sets the controls from the records. A control whose record was not loaded shows that its
// value was not read (shownotread, core/readguard.h) rather than the zeros of an unread record.
void tagload(const TagBindings &bindings, TagWindow window, const TagRecords &records);

// Checks every control first; a value that cannot be stored refuses the whole save (nothing
// is written) and the message names the field. Controls of a record that was not loaded are
// left out: that record is never uploaded. Refused: a number edit that holds no whole number, a
// time-out outside 5..60 minutes, text that Windows-1252 cannot hold. Texts are trimmed and
// cut to 80 characters. The general save of the global settings also ends the report folder
// (str[12]) with a backslash. Empty when saved.
QString tagsave(const TagBindings &bindings, TagWindow window, const TagRecords &records,
                TagSave which = TagSave::General);

} // namespace korv
