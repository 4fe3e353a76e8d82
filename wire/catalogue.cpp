#include "catalogue.h"

namespace proto {
namespace {

char upper(QChar kind)
{
    const char16_t c = kind.unicode();
    if (c >= u'a' && c <= u'z')
        return char(c - u'a' + 'A');
    return c < 0x80 ? char(c) : '\0';
}

struct KindRow
{
    char kind;
    ReplyForm form;
};

// Every kind the console sends. G and I are not used.
constexpr KindRow kKinds[] = {
    {'A', ReplyForm::Row},   {'B', ReplyForm::Row},   {'C', ReplyForm::Table},
    {'D', ReplyForm::Row},   {'E', ReplyForm::Row},   {'F', ReplyForm::Table},
    {'H', ReplyForm::Table}, {'J', ReplyForm::Row},   {'K', ReplyForm::Row},
    {'L', ReplyForm::Row},   {'M', ReplyForm::Table}, {'N', ReplyForm::Table},
    {'O', ReplyForm::Row},   {'P', ReplyForm::Row},   {'Q', ReplyForm::Table},
    {'R', ReplyForm::Row},   {'S', ReplyForm::Table}, {'T', ReplyForm::Row},
    {'U', ReplyForm::Row},   {'V', ReplyForm::Table}, {'W', ReplyForm::Table},
    {'X', ReplyForm::Raw},   {'Y', ReplyForm::Row},   {'Z', ReplyForm::None},
};

struct PlainKey
{
    char kind;
    char sub;
};
constexpr PlainKey kPlain[] = {{'O', 'L'}, {'X', 'E'}, {'X', 'I'}, {'X', 'W'}};

struct UploadRow
{
    char sub;
    int size;
};
constexpr UploadRow kUploads[] = {
    {'A', 2200}, {'B', 848},   {'C', 848},  {'D', 8492}, {'E', 460},   {'F', 11144},
    {'G', 12524}, {'H', 160},  {'I', 12060}, {'J', 672}, {'K', 12060},
};

} // namespace

ReplyForm replyForm(QChar kind)
{
    const char k = upper(kind);
    for (const auto &row : kKinds)
        if (row.kind == k)
            return row.form;
    // Any other letter is answered as a row, as the collector does for the row kinds.
    return ReplyForm::Row;
}

bool isKnownKind(QChar kind)
{
    const char k = upper(kind);
    for (const auto &row : kKinds)
        if (row.kind == k)
            return true;
    return false;
}

bool isPlainRequest(QChar kind, QStringView p1)
{
    if (p1.size() != 1)
        return false;
    // The kind letter counts in either case, the sub-code only as written: "O" with "l" is an
    // ordinary request and carries the logon.
    const char k = upper(kind);
    const QChar s = p1[0];
    for (const auto &key : kPlain)
        if (key.kind == k && s == QLatin1Char(key.sub))
            return true;
    return false;
}

int uploadSize(char sub)
{
    for (const auto &row : kUploads)
        if (row.sub == sub)
            return row.size;
    return 0;
}

std::array<QString, 3> vaultSlotParams(const VaultSlot &v)
{
    return {v.vault, QString::number(v.slot), v.volume};
}

// An empty volume clears the slot; the vault may be its number in the vault list or its name.
std::optional<VaultSlot> vaultSlotFromParams(QStringView p2, QStringView p3, QStringView p4)
{
    VaultSlot v;
    v.vault = p2.trimmed().toString();
    bool ok = false;
    v.slot = p3.trimmed().toInt(&ok);
    v.volume = p4.trimmed().toString();
    if (!ok || v.slot <= 0 || v.vault.isEmpty())
        return std::nullopt;
    return v;
}

} // namespace proto
