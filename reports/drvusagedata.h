#pragma once
// The drive usage analysis without widgets: the tape mounts of a period, each tied through the
// activity-log messages to the process, client session or library-sharing server that asked
// for it, the tree of processes, nodes and sharing servers with their mounts, and for a part of
// that tree its hourly share of the drives' capacity, its volumes and its summary.
//
// Messages are indexed by volume, processes by number and sessions by number with their start
// times; tree nodes are found among their own parent's children, so equal texts under
// different parents stay apart.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace korv::drvusage {

// Colours (TColor).
inline constexpr uint32_t kMountColour = 0x00FF00;
inline constexpr uint32_t kOutside = 0xC0C0C0;
inline constexpr uint32_t kProcessColour = 0x8080FF, kNodeColour = 0x80FF80, kShareColour = 0xFF8080;
inline constexpr uint32_t kVolumeColour = 0x80FFFF;
inline constexpr uint32_t kGreen = 0x80FF80, kYellow = 0x80FFFF, kRed = 0x8080FF;
// Tree level-1 text colours: processes, node sessions, library shares.
inline constexpr uint32_t kTreeProcesses = 0x0000FF, kTreeNodes = 0x008000, kTreeShares = 0xFF8080;
// The chosen tree node's background.
inline constexpr uint32_t kTreeChosen = 0xC0C0C0;

// An ANR8337 line: when, the volume and the process or (only without one) the session.
struct MountMessage
{
    double time = 0;
    QString volume, process, session;
};
// From an activity-log row (date and time, message); nothing for a line without "mounted".
std::optional<MountMessage> parsemountmessage(const QString &datetime, const QString &message);

// "Session n started for node N (" (kind "node") or "for server S (" (kind "server").
struct SessionStart
{
    double time = 0;
    int number = 0;
    QString name;
};
std::optional<SessionStart> parsesessionstart(const QString &datetime, const QString &message,
                                              const QString &kind);
// The session numbers of summary_extended activity details: the comma list after ": ", each
// item as a number (0 when it is none).
std::vector<int> sessionnumbers(const QString &details);

enum Kind { Process = 1, NodeSession = 2, LibraryShare = 3 };

struct Mount
{
    QString starttext, endtext, library, drive, volume;
    double start = 0, end = 0;
    QString process; // "???" when neither process nor session is known
    QString session;
    QString who;    // activity, node, server or "Unknown process" / "Unknown node"
    QString entity; // of a process
    int kind = Process;
    bool chosen = false;
    QString barkey;
    int mid = -1, leaf = -1; // tree nodes at level 2 and 3
    // The 14 columns of the mount grid.
    QStringList columns() const;
};

struct ProcessRow
{
    QString activity, entity, number;
    double start = 0, end = 0;
};

struct Inputs
{
    // start_time, end_time, library_name, drive_name, volume_name
    std::vector<QStringList> mounts;
    std::vector<MountMessage> messages;
    std::vector<SessionStart> nodesessions, shares;
    std::vector<ProcessRow> processes;
};

struct TreeNode
{
    QString text;
    int parent = -1;
    int level = 0;
    int data = 0; // level 1: the kind
    int row = -1; // level 3: the last mount under it
    std::vector<int> children;
};

class Tree
{
public:
    Tree();
    // The child of parent named text, made when there is none.
    int child(int parent, const QString &text);
    const TreeNode &node(int i) const { return m_nodes[size_t(i)]; }
    TreeNode &node(int i) { return m_nodes[size_t(i)]; }
    int size() const { return int(m_nodes.size()); }

private:
    std::vector<TreeNode> m_nodes;
    std::vector<QHash<QString, int>> m_index;
};

// The tree path of a mount: the level-1 node's kind, the level-2 and the level-3 texts.
QStringList treepath(const Mount &m);

struct Analysis
{
    std::vector<Mount> mounts;
    Tree tree;
};
// Ties every mount to its process, session or sharing server and builds the tree.
Analysis analyse(const Inputs &in);

// "hh:mm" of seconds, hours not wrapped at 24.
QString hhmm(int64_t seconds);

// The hour slot a mount from start to end overlaps, with the seconds it spends in each: slots of
// an hour from first, slot 0 to slots - 1.
void addslots(std::vector<int64_t> &busy, double first, double start, double end);
// The percentage of the drives' capacity of busy seconds in an hour, truncated, and its colour
// (green up to 80, yellow to 94, red to 100, above that the series colour 0).
int hourpercent(int64_t busy, int numdrives);
uint32_t percentcolour(int p);

struct Part
{
    int count = 0;
    int64_t seconds = 0;
    std::map<QString, int> volumes; // volume, mounts
    std::vector<int64_t> busy;      // per hour slot
    QStringList memo;               // empty without drives
};
// Marks the mounts of tree node node chosen and sums them up over slots hour slots from first.
Part choose(Analysis &a, int node, double first, int slots, int availhours, int numdrives);

} // namespace korv::drvusage
