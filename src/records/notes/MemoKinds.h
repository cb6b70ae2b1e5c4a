// The memo windows' descriptors: which memo column of which owner row a note window edits.
// One row per kind; records::MemoNoteForm reads them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace records {

struct MemoKind {
    QString Name;       // for tests and messages
    QString Table;      // at most one row per owner
    QString Key;        // the owner's key, the row's key
    QString MemoColumn; // the one column this window shows and writes
    QString Caption;    // the window's caption
    bool CreatesRow = true; // "编辑[F6]" on an owner without a row appends one
    bool TitleLine = true;  // a line above the memo names the owner; without it the memo fills the window's upper part
    // The row carries other memos as well (MemoColumns): deleting empties only this window's
    // column, and the row goes once all of its memos are empty.
    bool DeletesOnlyItsColumn = false;
    QStringList MemoColumns; // every memo column of the row; only read when the above is set
};

const MemoKind& ClassNote();
const MemoKind& StudentNote();
const MemoKind& ScoreComment();
const MemoKind& EmployeeResume();
const MemoKind& EmployeeNote();

// All of them, for tests.
std::vector<const MemoKind*> AllMemoKinds();

} // namespace records
