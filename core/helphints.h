#pragma once
// The help hints of the console: the texts behind the "#" keys that controls carry in place of
// hint texts, read from "helphints.txt" (Windows-1252) in the program folder; the markup of the
// dialog help panel; the filter of detail texts; and where a balloon hint opens. No widgets.
//
// "helphints.txt": a line starting with "#" is a key line (the whole line is the key). The text
// of a key is every line after it up to the next line that starts with "#"; empty lines belong
// to the text. Keys compare as whole lines without regard to case; the first one counts. Keys
// starting "#2" belong to dialogs (shown in their help panel), "#2xx" brings back the detail
// text of the dialog's object.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korv {

inline constexpr char16_t kNoHelp[] = u"No help for this item";
inline constexpr char16_t kDetailKey[] = u"#2xx";
inline constexpr char16_t kHelpMark = u'\u00A4';

class HelpHints
{
public:
    // The file's bytes (Windows-1252, CR LF or LF line ends).
    void load(const QByteArray &bytes);
    // Reads the file; false (and no texts) when it cannot be read.
    bool loadfile(const QString &path);
    void clear() { m_lines.clear(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The lines of key's text, or nothing when the key is not in the file.
    std::optional<QStringList> find(QStringView key) const;
    // The lines joined with joiner, or "No help for this item".
    QString text(QStringView key, QStringView joiner) const;

private:
    QStringList m_lines;
};

// The texts of the run, loaded at start-up.
HelpHints &helphints();

// --- the help panel's markup ---------------------------------------------------------------
//
// "¤" and a code letter; the character just before "¤" is not shown. A, N, O: the next word
// (up to a blank or a line end) bold in red, green or navy on its own line, the text after it
// indented to 20 pixels (red after A, green after N, black after O). S: the next word in green
// at 20 pixels, the text after it on the same line at 35. F: the fixed font to the end. R: the
// left margin (5 pixels) and black, which every "¤" also restores. Other codes are dropped.

enum class HelpColour { Black, Red, Green, Navy };

struct HelpRun
{
    QString text;
    HelpColour colour = HelpColour::Black;
    bool bold = false;
    int indent = 5;       // left edge in pixels
    bool fixed = false;   // the fixed font
    bool ownLine = true;  // starts below the previous run; false: beside it on its line
    bool operator==(const HelpRun &) const = default;
};

inline constexpr int kHelpMargin = 5;
inline constexpr int kHelpIndent = 20;
inline constexpr int kHelpInline = 35;

// The runs of a help text; fixed starts in the fixed font (detail texts). One line end at the
// end of the text is not drawn.
std::vector<HelpRun> parseHelpMarkup(QStringView text, bool fixed = false);

// A detail text as the panel shows it: without lines that are empty after trimming and
// without lines containing "ANS800".
QStringList detaillines(QStringView text);

// --- the balloon hint ----------------------------------------------------------------------

// Orientations: where the balloon's pointer is.
inline constexpr int kHintTopLeft = 97;
inline constexpr int kHintTopRight = 98;
inline constexpr int kHintBottomLeft = 99;
inline constexpr int kHintBottomRight = 100;

struct HintPlacement
{
    QPoint pos;
    int orientation = kHintTopLeft;
    bool operator==(const HintPlacement &) const = default;
};

// Where a balloon of size opens for the mouse at mouse (a negative x counts as 1), by the
// quadrant of screen the mouse is in: the pointer sits 20 pixels in from the balloon's edge at
// the mouse.
HintPlacement placehint(QPoint mouse, const QRect &screen, QSize size);

// The balloon's size for text measured word-wrapped at 250 pixels.
inline constexpr int kHintWrapWidth = 250;
inline QSize hintsize(QSize measured)
{
    return {measured.width() + 40, measured.height() + 45};
}

} // namespace korv
