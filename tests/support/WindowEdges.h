// The edges of a window as a user meets them: Enter, Esc, the close box and F1 to F12, sent to
// the real window, each told by what a user would see: the window gone, rows written, windows
// that came up and messages shown. The sweep of a table of windows stands on it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class ScriptedDialogs;

namespace db {
class Database;
}

namespace test {

enum class Edge { Enter, Esc, CloseBox, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

const std::vector<Edge>& AllEdges();
QString EdgeName(Edge edge);

// What one edge did.
struct EdgeOutcome {
    bool closed = false;  // the window is no longer shown
    bool accepted = false; // closed, a dialog, with the result OK
    bool written = false; // rows of a table changed (the grids' column layouts aside)
    QStringList opened;   // the class names of the windows that came up; the sweep closed them
    QStringList messages; // the texts of the boxes shown, in order

    // "closed" (or "accepted"), "wrote", "opened <class>", "said <text>", joined by "; ";
    // empty for nothing.
    QString Describe() const;
};

// The fingerprint of every row of every table but the grids' column layouts.
QString DataFingerprint(db::Database& database);

// Sends the edge to the shown window, through its focus control as a key of the user's goes,
// or closes it by its frame; any other window that comes up meanwhile is recorded and closed.
// Questions left unanswered by the test are declined (the dialogs' double is told so).
EdgeOutcome PressEdge(QWidget& window, Edge edge, db::Database& database, ScriptedDialogs& dialogs);

// One window of the sweep: how its opener makes and shows it, and what each edge does, as
// EdgeOutcome::Describe tells it. An edge not listed does nothing, but the close box closes.
struct EdgeRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    std::vector<std::pair<Edge, QString>> expected;
};

// Opens the window afresh for each edge, presses it and compares; a failure names the window,
// the edge and what happened.
void SweepEdges(const EdgeRow& row, db::Database& database, ScriptedDialogs& dialogs);

// As SweepEdges, each outcome's text passed through tell before it is compared: a text that
// differs at each run, such as a new user's password, is told by its shape.
void SweepEdges(const EdgeRow& row, db::Database& database, ScriptedDialogs& dialogs,
                const std::function<QString(const QString& described)>& tell);

} // namespace test

namespace test {

// A window that its opener shows modally and frees once it is closed: a card, a note window,
// an attachment list. open makes and shows the opener; show brings the window up from it as a
// user's key or click does, and returns when the window's modal loop has ended; prepare acts on
// the shown window before the edge (starts an edit, types). The window is found by its class.
// state, when given, tells the state a window left open is in; a change is told as "now <state>".
struct ModalEdgeRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget& opener)> show;
    const char* windowClass;
    std::function<void(QWidget& window)> prepare;
    std::vector<std::pair<Edge, QString>> expected;
    std::function<QString(QWidget& window)> state = {};
};

// As SweepEdges, the opener afresh for each edge. A window the edge closed is also told by what
// its opener wrote after it; one left open is ended as cancelled (a dialog) or hidden.
void SweepModalEdges(const ModalEdgeRow& row, db::Database& database, ScriptedDialogs& dialogs);

} // namespace test
