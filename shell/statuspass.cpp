/*
 * Turns the server tables sent by collectors into what the console shows: state numbers, and from
 * them colours, hints, balloons, tray look and sound. applypass does the work of a pass: it stores
 * a table, runs deriveState on the in-use servers, asks balloonFor about changes and keeps the
 * highest state as the overall one. That result is the input for trayFor and pickSound, which
 * depend on their arguments alone. The order of the state numbers matters, because collector and
 * overall states are built with std::max.
 */
#include "statuspass.h"

#include "platform/tdatetime.h"
#include "wire/exchange.h"
#include "wire/setrecs.h"

#include <QLocale>

#include <algorithm>

tstatearr statearr{};
tstatearr prevstatearr{};

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Viewer option slots of the sounds and balloons.
constexpr int kOptSoundRed = 2;
constexpr int kOptSoundRequest = 3;
constexpr int kOptSoundYellow = 4;

bool hasAttention(const tservrec &rec)
{
    return rec.genbol(tservrec::bolRequest) || rec.genbol(tservrec::bolAttention);
}

// Moves 1 to 2 and 3 to 4 when attention is set and leaves other states alone. Since 2 and 4 come
// back unchanged, it can be applied again to a maximum that already contains raised states.
int32_t raised(int32_t state, bool attention)
{
    return attention && (state == kStateOnline || state == kStateErrors) ? state + 1 : state;
}

} // namespace

int32_t deriveState(const tservrec &rec)
{
    // The tests overwrite s from weakest to strongest, so their order is the priority. A record
    // with yellowalert() at 2 and both temp() and perm() set goes 1, 3, 6, 0 and ends offline;
    // raised then leaves the 0 alone, attention flag or not.
    int32_t s = kStateOnline;
    if (rec.yellowalert() > 0)
        s = kStateErrors;
    if (rec.temp())
        s = kStateNotResponding;
    if (rec.badlogon())
        s = kStateBadLogon;
    if (rec.perm())
        s = kStateOffline;
    return raised(s, hasAttention(rec));
}

uint32_t stateColour(int32_t state)
{
    switch (state) {
    case kStateOffline:
        return 0x808080;
    case kStateOnline:
    case kStateAttention:
        return 0x80FF80;
    case kStateErrors:
    case kStateErrorsAttention:
        return 0x80FFFF;
    case kStateBadLogon:
        return 0xFF8080;
    case kStateNotResponding:
        return 0x8080FF;
    default:
        return 0;
    }
}

QString stateHint(const tservrec &rec, int32_t state)
{
    QString hint = rec.desc() + kCrLf;
    switch (state) {
    case kStateOffline:
        hint += QStringLiteral("Manual offline");
        break;
    case kStateOnline:
    case kStateAttention:
        hint += QStringLiteral("Online");
        break;
    case kStateErrors:
    case kStateErrorsAttention:
        hint += QStringLiteral("Online") + kCrLf + QStringLiteral("Error messages are pending");
        break;
    case kStateBadLogon:
        hint += QStringLiteral("An admin/password combination needs updating");
        break;
    case kStateNotResponding:
        hint += QStringLiteral("Not responding since ") +
                QLocale().toString(plat::fromTDateTime(rec.lastacc()), QLocale::ShortFormat);
        break;
    default:
        break;
    }
    // States 2 and 4 can come from either attention flag, but this line needs bolRequest, the same
    // condition under which flashes returns true.
    if ((state == kStateAttention || state == kStateErrorsAttention) && rec.genbol(tservrec::bolRequest))
        hint += kCrLf + QStringLiteral("Attention items exist");
    return hint;
}

ButtonLook buttonLook(const tservrec &rec, int32_t state, bool collectorlost)
{
    if (collectorlost)
        return {kUnknownColour, false,
                rec.desc() + kCrLf +
                    QStringLiteral("State unknown: the connection to the collector has been lost")};
    return {stateColour(state), flashes(rec, state), stateHint(rec, state)};
}

bool flashes(const tservrec &rec, int32_t state)
{
    return (state == kStateAttention || state == kStateErrorsAttention) && rec.genbol(tservrec::bolRequest);
}

uint32_t flashColour(uint32_t colour, bool flash, int flashcounter)
{
    // Odd ticks darken each channel by 0x50, so online 0x80FF80 becomes 0x30AF30. The subtraction
    // works on the whole number: a channel below 0x50 would borrow from its neighbour. The colours
    // of states 2 and 4, which flashes accepts, stay clear of that.
    return flash && flashcounter % 2 == 1 ? colour - 0x505050 : colour;
}

int nextflashcounter(int flashcounter)
{
    return flashcounter >= 10000 ? 0 : flashcounter + 1;
}

std::optional<tballoon> balloonFor(int32_t prev, int32_t now, const QString &name)
{
    // up covers 1 to 4 and down covers 5 and 6, so a move inside a group, such as 1 to 3 or 5 to
    // 6, gives no balloon. Neither group holds 0, so going offline by hand is silent too.
    const auto up = [](int32_t s) { return s >= kStateOnline && s <= kStateErrorsAttention; };
    const auto down = [](int32_t s) { return s == kStateBadLogon || s == kStateNotResponding; };
    if (prev <= 0)
        return std::nullopt;
    if (up(prev) && down(now))
        return tballoon{tballoon::Warning, QStringLiteral("Korvane"),
                        name + QStringLiteral(" is no longer available to the collector")};
    if (down(prev) && up(now))
        return tballoon{tballoon::Info, QStringLiteral("Korvane"),
                        name + QStringLiteral(" is now online again")};
    return std::nullopt;
}

tballoon lostballoon()
{
    return {tballoon::Error, QStringLiteral("Error"),
            QStringLiteral("Connection to a collector has been lost !")};
}

TrayLook trayFor(int32_t overall)
{
    // An overall state of 0, as after a pass with no tables, falls to the default, whose icon of
    // -1 leaves the tray alone.
    switch (overall) {
    case kStateOnline:
    case kStateAttention:
        return {0, QStringLiteral("Korvane, all is well"), false};
    case kStateErrors:
    case kStateErrorsAttention:
        return {1, QStringLiteral("Korvane, error messages are pending"), false};
    case kStateBadLogon:
        return {2, QStringLiteral("Korvane, An admin/password combination needs updating"), false};
    case kStateNotResponding:
        return {3, QStringLiteral("Korvane, connection to an ISP server has been lost"), false};
    case kStateCollectorLost:
        return {-1, QStringLiteral("Korvane, connection to a collector has been lost"), true};
    default:
        return {};
    }
}

QString pickSound(int32_t overall, bool anyrequest, const tviewopts &opts)
{
    // Later tests replace the earlier choice, so an alert sound wins over the request sound. With
    // the alert's option off, a request sound already chosen stays.
    QString file;
    if (anyrequest && opts.bol(kOptSoundRequest))
        file = QStringLiteral("soundrequests.wav");
    if (overall == kStateErrors && opts.bol(kOptSoundYellow))
        file = QStringLiteral("soundyellowalert.wav");
    if (overall == kStateNotResponding && opts.bol(kOptSoundRed))
        file = QStringLiteral("soundredalert.wav");
    return file;
}

QList<tservlistentry> buildservlist(const tservrow &row)
{
    QList<tservlistentry> list;
    for (int s = 0; s < tservrow::count; ++s) {
        if (!row[s].inuse())
            continue;
        const QString name = row[s].con(tservrec::conName).toUpper();
        // Inserting at this position keeps the list sorted, which lower_bound relies on. An equal
        // name can only sit exactly here, so one comparison finds the duplicate.
        const auto at =
            std::lower_bound(list.begin(), list.end(), name,
                             [](const tservlistentry &e, const QString &n) { return e.name < n; });
        if (at != list.end() && at->name == name)
            continue;
        list.insert(at, tservlistentry{name, s});
    }
    return list;
}

ButtonPlacement layoutButtons(const QList<int> &widths, int panelwidth, bool combovisible)
{
    ButtonPlacement out;
    int top = 3;
    int left = combovisible ? 180 : 2;
    for (int w : widths) {
        // With a panel of 250, the combo visible and two buttons of 100, the first would need 282,
        // so it moves to (2, 24); the second needs 206 and goes to (104, 24). The panel height
        // becomes 44.
        if (panelwidth < w + left + 2) {
            top += 21;
            left = 2;
        }
        out.pos.append(QPoint(left, top));
        left += w + 2;
    }
    out.panelheight = top + 20;
    return out;
}

bool answeredagain(const QList<int> &unreached, const QList<int> &asked, const QList<int> &lost)
{
    for (const int c : unreached)
        if (asked.contains(c) && !lost.contains(c))
            return true;
    return false;
}

QList<int> passcollectors(const tcolarr &cols)
{
    QList<int> list;
    for (int c = 0; c < tcolarr::userCount; ++c)
        if (cols[c].inuse() && cols[c].online())
            list.append(c);
    return list;
}

int PassOutcome::tablerc(int col) const
{
    // applypass appends to lost and lostrc together, so an index in one is valid in the other.
    const qsizetype i = lost.indexOf(col);
    return i < 0 ? 0 : lostrc.value(i);
}

PassOutcome applypass(tcolarr &cols, tservarr &servs, tstatearr &states, tstatearr &prevstates,
                      const QList<FetchedTable> &tables, int current)
{
    PassOutcome out;
    // Copied before any state changes, because balloonFor compares old with new. A lost
    // collector's states are carried along unchanged: a server at 1 before the loss and at 6 when
    // the collector answers again still gets its warning balloon.
    prevstates = states;
    for (const FetchedTable &t : tables) {
        if (t.col < 0 || t.col >= tcolarr::userCount)
            continue;
        colrec &col = cols[t.col];
        col.setColstate(kStateOnline);
        // setrow comes last, so it is not called after a failed request or for a table of the
        // wrong size.
        if (t.rc != 0 || t.bytes.size() != tservrow::size || !servs.setrow(t.col, t.bytes)) {
            // Nothing whole came back: the servers keep their previous row and states.
            col.setColstate(kStateCollectorLost);
            out.lost.append(t.col);
            // A table of the wrong size can come with rc 0; storing that 0 would make tablerc
            // report success.
            out.lostrc.append(t.rc != 0 ? t.rc : proto::kRcNoReply);
            // The attention items last seen stay shown until the collector answers again.
            const tservrow &kept = servs.row(t.col);
            for (int s = 0; s < tservrow::count; ++s)
                if (kept[s].inuse() && hasAttention(kept[s]))
                    out.anyattention = true;
            out.overall = std::max(out.overall, int32_t(kStateCollectorLost));
            continue;
        }
        tservrow &row = servs.row(t.col);
        bool colattention = false;
        int32_t colstate = kStateOnline;
        for (int s = 0; s < tservrow::count; ++s) {
            tservrec &rec = row[s];
            if (!rec.inuse()) {
                // A free slot goes back to 0 in both places, so a server defined there later
                // starts without a balloon.
                rec.setGenint(tservrec::intState, 0);
                states[t.col][s] = 0;
                continue;
            }
            const int32_t state = deriveState(rec);
            states[t.col][s] = state;
            rec.setGenint(tservrec::intState, state);
            colstate = std::max(colstate, state);
            if (hasAttention(rec)) {
                colattention = true;
                out.anyattention = true;
            }
            if (rec.genbol(tservrec::bolRequest))
                out.anyrequest = true;
            if (auto b = balloonFor(prevstates[t.col][s], state, rec.con(tservrec::conName)))
                out.balloons.append(*b);
        }
        // The highest state and the attention flag can come from different servers: one at 2 and
        // one at 3 give 3, which becomes 4 here.
        colstate = raised(colstate, colattention);
        col.setColstate(colstate);
        out.overall = std::max(out.overall, colstate);
    }
    // The same step across collectors; the 7 of a lost collector passes through unchanged.
    out.overall = raised(out.overall, out.anyattention);
    // Done after the loop so that the copy includes the states just written to intState.
    if (current >= 0)
        servs.setcurrentcopy(current);
    return out;
}
