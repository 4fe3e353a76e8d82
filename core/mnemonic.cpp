/*
 * Gives captions mnemonic letters that are not shared within a group. withmnemonic picks one
 * letter and adds it to the taken set; withmnemonics and givemnemonics pass the same set from
 * caption to caption, so earlier captions choose first. givemnemonics collects the letters already
 * marked before it gives out any, or an early caption could get the letter of a later one.
 */
#include "core/mnemonic.h"

#include <QAbstractButton>
#include <algorithm>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace korv {

QString withmnemonic(const QString &caption, QSet<QChar> &taken)
{
    QString plain = caption;
    plain.replace(QStringLiteral("&"), QStringLiteral("&&"));
    // Word starts first, then any letter or digit; positions in caption.
    qsizetype pick = -1;
    for (int pass = 0; pass < 2 && pick < 0; ++pass)
        for (qsizetype i = 0; i < caption.size() && pick < 0; ++i) {
            const QChar c = caption[i];
            // The set holds lower case, so "S" and "s" count as the same key.
            if (!c.isLetterOrNumber() || taken.contains(c.toLower()))
                continue;
            if (pass == 0 && i > 0 && caption[i - 1].isLetterOrNumber())
                continue;
            pick = i;
        }
    if (pick < 0)
        return plain;
    taken.insert(caption[pick].toLower());
    // Each "&" before the pick became two.
    const qsizetype at = pick + caption.left(pick).count(u'&');
    // For "A & B" with "a" taken, the pick is 4 and one "&" lies before it, so the mark goes in at
    // 5: "A && &B".
    return plain.insert(at, u'&');
}

QStringList withmnemonics(const QStringList &captions, QSet<QChar> *taken)
{
    QSet<QChar> own;
    // Without a set from the caller, letters are kept apart within this call only.
    QSet<QChar> &used = taken ? *taken : own;
    QStringList out;
    out.reserve(captions.size());
    for (const QString &c : captions)
        out.append(withmnemonic(c, used));
    return out;
}

QString withoutmnemonic(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after an "&" is copied untested, so "&&" gives one "&". A single "&" at
        // the very end is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out.append(caption[i]);
    }
    return out;
}

namespace {

// The letter a caption marks already, or a null char.
QChar marked(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        // Steps over the second "&" of a pair, so "&&x" does not count as marking x.
        ++i;
    }
    return {};
}

} // namespace

void givemnemonics(QWidget *dialog)
{
    if (!dialog)
        return;
    // Captions already marked keep their letters; the rest share what is left.
    struct Item
    {
        QWidget *w;
        QString text;
    };
    QList<Item> items;
    const QList<QDialogButtonBox *> rows = dialog->findChildren<QDialogButtonBox *>();
    for (QDialogButtonBox *row : rows)
        for (QAbstractButton *b : row->buttons())
            items.append({b, b->text()});
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // The search through all children finds the row's buttons again; they must not be
            // listed twice.
            const bool inrow =
                std::any_of(items.cbegin(), items.cend(), [b](const Item &i) { return i.w == b; });
            if (!inrow)
                items.append({b, b->text()});
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->buddy() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()))
                items.append({l, l->text()});
        }
    }
    QSet<QChar> taken;
    for (const Item &i : items)
        if (const QChar c = marked(i.text); !c.isNull())
            taken.insert(c);
    for (const Item &i : items) {
        // Also skips a caption with only a plain "&&". A second call leaves captions that got a
        // letter as they are.
        if (i.text.isEmpty() || i.text.contains(u'&'))
            continue;
        const QString text = withmnemonic(i.text, taken);
        if (auto *b = qobject_cast<QAbstractButton *>(i.w))
            b->setText(text);
        else if (auto *l = qobject_cast<QLabel *>(i.w))
            l->setText(text);
    }
}

} // namespace korv
