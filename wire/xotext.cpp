/*
 * Escapes outgoing command text and cuts reply text into lines, each in one pass over the
 * characters.
 */
#include "wire/xotext.h"

namespace korv {

QString xoescape(QStringView command)
{
    QString out;
    out.reserve(command.size() + 8);
    for (const QChar c : command) {
        // For example, a>5% becomes a\>5%%.
        if (c == u'"' || c == u'>')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        out += c;
    }
    return out;
}

QStringList splitcrlf(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\n')
            continue;
        qsizetype end = i;
        // Without end > start, a leading LF would read index -1.
        if (end > start && text.at(end - 1) == u'\r')
            --end;
        lines.append(text.sliced(start, end - start).toString());
        start = i + 1;
    }
    // Empty text yields an empty list.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

} // namespace korv
