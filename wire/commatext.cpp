/*
 * Writes a list of strings as one comma-separated line, reads such a line back, and marks
 * spreadsheet cells that would start a formula. The writer quotes items that hold a separator or a
 * quote, so writer and reader must agree on what blank() accepts and on doubled quotes. The
 * formula check stands apart and shares nothing with the list format.
 */
#include "wire/commatext.h"

namespace korv {

namespace {

bool blank(QChar c)
{
    return c.unicode() <= u' ';
}

bool needsquotes(const QString &item)
{
    // An empty list gives no text, while a list of one empty item gives a pair of quotes, so the
    // reader can tell them apart.
    if (item.isEmpty())
        return true;
    for (const QChar c : item)
        if (blank(c) || c == u',' || c == u'"')
            return true;
    return false;
}

} // namespace

QString commatext(const QStringList &items)
{
    QString out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (k > 0)
            out += u',';
        const QString &item = items[k];
        if (!needsquotes(item)) {
            out += item;
            continue;
        }
        out += u'"';
        for (const QChar c : item) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
        out += u'"';
    }
    return out;
}

QStringList fromcommatext(QStringView text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipblanks = [&] {
        while (i < n && blank(text[i]))
            ++i;
    };
    skipblanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // The scan stands on a non-blank here, so an empty item means it met a comma. That
            // comma is consumed below, which keeps the loop moving: a,,b gives a, an empty item
            // and b.
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !blank(text[i]))
                ++i;
            item = text.mid(start, i - start).toString();
        }
        out.append(item);
        skipblanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipblanks();
        }
    }
    return out;
}

QString formulasafe(const QString &cell)
{
    if (cell.isEmpty())
        return cell;
    const QChar first = cell.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return cell;
    // The whole cell must be digits, points and commas: -1.5 is returned as it is, but -1+2 fails
    // at the plus and gets the apostrophe.
    if (first == u'-' && cell.size() > 1 && cell[1].isDigit()) {
        bool number = true;
        for (qsizetype i = 1; number && i < cell.size(); ++i)
            number = (cell[i] >= u'0' && cell[i] <= u'9') || cell[i] == u'.' || cell[i] == u',';
        if (number)
            return cell;
    }
    return u'\'' + cell;
}

} // namespace korv
