/*
 * Finds help texts by key in the lines of a loaded file, splits marked-up text into styled runs,
 * filters detail texts and works out where a balloon opens. load replaces the lines of an earlier
 * load; find and text search them, and no key is found until something is loaded. The markup,
 * detail and placement functions use none of that state.
 */
#include "core/helphints.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QRegularExpression>

namespace korv {
namespace {

QStringList splitlines(QStringView text)
{
    // CR LF stands first so that it counts as one line end: with CR first, every CR LF would add
    // an empty line.
    static const QRegularExpression ends(QStringLiteral("\r\n|\n|\r"));
    return text.toString().split(ends);
}

bool isblank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool islineend(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

void HelpHints::load(const QByteArray &bytes)
{
    m_lines = splitlines(plat::cp1252::decode(bytes));
    // The line end of the last line ends it: it starts no empty line of the last key's text.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

bool HelpHints::loadfile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_lines.clear();
        return false;
    }
    load(f.readAll());
    return true;
}

// Only a line with "#" as its very first character is a key line; a blank before it makes it text.
// A key directly followed by another key line gives an empty list, not nothing.
std::optional<QStringList> HelpHints::find(QStringView key) const
{
    if (key.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i];
        if (!line.startsWith(u'#') || QStringView(line).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        QStringList text;
        for (qsizetype j = i + 1; j < m_lines.size() && !m_lines[j].startsWith(u'#'); ++j)
            text.append(m_lines[j]);
        return text;
    }
    return std::nullopt;
}

QString HelpHints::text(QStringView key, QStringView joiner) const
{
    const std::optional<QStringList> lines = find(key);
    return lines ? lines->join(joiner) : QString::fromUtf16(kNoHelp);
}

HelpHints &helphints()
{
    static HelpHints hints;
    return hints;
}

// "Use ¤AForce now" gives three runs: "Use" in black at 5, "Force" in bold red at 5 and "now" in
// red at 20, each on its own line.
std::vector<HelpRun> parseHelpMarkup(QStringView text, bool fixed)
{
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);

    std::vector<HelpRun> runs;
    int margin = kHelpMargin;
    HelpColour colour = HelpColour::Black;
    bool beside = false; // the next paragraph continues the line of the previous run
    QString para;

    auto flush = [&] {
        // Of a CR LF before a mark the main loop leaves out the LF; the CR that remains is taken
        // off here.
        if (para.endsWith(u'\r') || para.endsWith(u'\n'))
            para.chop(1);
        if (!para.isEmpty()) {
            runs.push_back({para, colour, false, margin, fixed, !beside});
            beside = false;
        }
        para.clear();
    };
    // The word after a code: up to a blank or a line end; one blank or line end is skipped.
    auto word = [&](qsizetype &i) {
        const qsizetype start = i;
        while (i < text.size() && !isblank(text[i]) && !islineend(text[i]))
            ++i;
        const QString w = text.mid(start, i - start).toString();
        // Only one separator is skipped, so a second blank stays in the text that follows. CR LF
        // is tested before a single line end, or its LF would begin that text.
        if (i < text.size() && isblank(text[i]))
            ++i;
        else if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            i += 2;
        else if (i < text.size() && islineend(text[i]))
            ++i;
        return w;
    };

    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != kHelpMark) {
            // The character before a mark is the blank or line end it was written after.
            if (!(i + 1 < text.size() && text[i + 1] == kHelpMark))
                para += text[i];
            ++i;
            continue;
        }
        // The pending paragraph must go out before the reset, with the margin and colour it was
        // collected under. fixed is not reset, which is why F lasts to the end.
        flush();
        margin = kHelpMargin;
        colour = HelpColour::Black;
        beside = false;
        if (i + 1 >= text.size())
            break; // a mark at the very end has no code
        const QChar code = text[i + 1];
        i += 2;
        switch (code.unicode()) {
        case u'A':
        case u'N':
        case u'O': {
            const HelpColour wc = code == u'A' ? HelpColour::Red : code == u'N' ? HelpColour::Green : HelpColour::Navy;
            const QString w = word(i);
            if (!w.isEmpty())
                runs.push_back({w, wc, true, kHelpMargin, fixed, true});
            margin = kHelpIndent;
            colour = code == u'O' ? HelpColour::Black : wc;
            break;
        }
        case u'S': {
            const QString w = word(i);
            if (!w.isEmpty()) {
                runs.push_back({w, HelpColour::Green, false, kHelpIndent, fixed, true});
                // Without a word there is no run to stand beside, and the text at 35 starts a line
                // of its own.
                beside = true;
            }
            margin = kHelpInline;
            break;
        }
        case u'F':
            fixed = true;
            break;
        default: // R, and codes that mean nothing
            break;
        }
    }
    flush();
    return runs;
}

QStringList detaillines(QStringView text)
{
    QStringList out;
    for (const QString &line : splitlines(text)) {
        if (line.trimmed().isEmpty() || line.contains(QLatin1String("ANS800")))
            continue;
        out.append(line);
    }
    return out;
}

// On a 1000 by 800 screen at 0,0, a 200 by 100 balloon for the mouse at 900,700 opens at 720,600:
// its bottom edge is at the mouse and its right edge, 920, lies 20 pixels past it. A mouse exactly
// on a middle line counts as left or upper.
HintPlacement placehint(QPoint mouse, const QRect &screen, QSize size)
{
    const int x = mouse.x() < 0 ? 1 : mouse.x();
    const int y = mouse.y();
    const bool right = x > screen.x() + screen.width() / 2;
    const bool lower = y > screen.y() + screen.height() / 2;
    HintPlacement p;
    if (lower && right)
        p = {{x - size.width() + 20, y - size.height()}, kHintBottomRight};
    else if (lower)
        p = {{x - 20, y - size.height()}, kHintBottomLeft};
    else if (right)
        p = {{x - size.width() + 20, y}, kHintTopRight};
    else
        p = {{x - 20, y}, kHintTopLeft};
    return p;
}

} // namespace korv
