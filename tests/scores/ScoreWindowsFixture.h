// Two students of one school year and one of another, on a students list as the students
// window keeps it (the class name looked up), a user with every right of "学生成绩录入编辑",
// and the attachment folder: the score windows' fixture.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "framework/data/ZWQueryUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

#include <ostream>

class QWidget;
class TSelectStudentsSubjectForm;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << texts.join(u" / ").toStdString(); }

class ScoreWindowsFixture : public test::InstalledDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The score list of the current student, shown without a modal loop of its own.
    TSelectStudentsSubjectForm& showList();
    // The stored scores of the student: term | columns, by term.
    QStringList scores(const QString& studentId, const QString& columns);
    // The grid's visible column captions, left to right, of the window (by default list).
    QStringList shownColumns(const TSelectStudentsSubjectForm* window = nullptr) const;
    QString scratchFile(const QString& name, const QByteArray& content);
    void grantRights(const QString& rights);
    // Saves a screenshot of the widget where the build keeps them.
    static void grab(QWidget* widget, const QString& name);

    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> owner;
    TZWQuery* students = nullptr;
    TZWQuery* classes = nullptr;
    std::unique_ptr<TSelectStudentsSubjectForm> list;

private:
    QString previousProgramDir_;
};
