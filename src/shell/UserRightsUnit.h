// The rules of the user window apart from its widgets: the five rights boxes of one user on one
// program with their immediate writes and the browse coupling, the initial password of a new
// user, the clean-up of the rows that deleted users leave behind, and the upper-casing of ids
// stored in lower case.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class TZWChild;

// The boxes CB1 to CB5 by index.
enum TRightBox { rbEdit, rbBrowse, rbPrint, rbVerify, rbData };

class TUserRights {
public:
    static constexpr int BoxCount = 5;
    struct Box {
        bool Enabled = true;
        bool Checked = false;
    };

    // Rights are read and written through the child component of the window.
    explicit TUserRights(const TZWChild& child);

    std::array<Box, BoxCount> Boxes;
    // The panel takes no clicks until rights are loaded.
    bool Locked = true;
    bool Loaded() const { return loaded_; }

    // Clears and locks the boxes, all enabled.
    void Cancel();
    // Loads the user's rights on the program: boxes enabled by the program's flags, ticked by
    // the rights row. A blank key leaves them cleared and answers its message.
    QString Load(const QString& userId, const QString& groupId, const QString& programId);

    // The user set the box to the state; writes at once. False when a write failed (the
    // stored rights are then those before the click).
    bool Click(int box, bool checked);
    // "全选": the enabled boxes ticked, the others cleared, in the order CB1, CB3, CB4, CB2, CB5.
    bool SelectAll();
    // "反选": every enabled box toggled, in the same order.
    bool Invert();

    // The rights columns the box writes (" 资料" grants the attachment right with it).
    static QStringList ColumnsOf(int box);

private:
    bool set(int box, bool checked);
    bool clicked(int box);
    bool write(int box, bool granted);

    const TZWChild& child_;
    QString userId_;
    int groupId_ = 0;
    int programId_ = 0;
    bool loaded_ = false;
    bool updating_ = false;
};

// A random initial password of 8 letters and digits (no look-alikes such as 0/O and 1/l).
QString NewInitialPassword();

// Removes, from the rights table and every per-user layout and selection table, the rows of
// users that no longer exist; each table by its own statement, a failing one passed over.
// Answers the tables whose statement failed.
QStringList RemoveRowsOfDeletedUsers(const QString& databaseName);
// The per-user tables that the clean-up visits, in its order.
extern const std::array<const char*, 20> PerUserTables;

// Ids are entered in upper case and never change afterwards. An installation that stored them
// otherwise has each such id upper-cased once, in every table that names it (the user, the
// rights, the layouts and selections), all in one transaction. An id whose upper-case form
// another user already has stays as it is. Answers the ids changed; raises db::Error when a
// write fails, with nothing changed.
QStringList UpperCaseUserIds(const QString& databaseName);
