// Two school years with a class each, students of one class on a list query as the students
// window keeps it (its record id, order, stamps and status rules; the class name looked up), a
// list of classes, departments with serving and former teachers, and the attachment store in
// the test's program folder.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/UpdateSql.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

class QWidget;

class StudentSideFixture : public test::InstalledDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The students of the class, opened with the window's rules.
    void openStudents(const QString& classId);
    // The classes, with CLASS_NAME as the students window's rows carry it, on the class.
    void openClasses(const QString& classId);
    // A scratch file with that name and content.
    QString scratchFile(const QString& name, const QByteArray& content);
    QString storedFile(const QString& recordId) const;
    QStringList rows(const QString& sql) { return test::rowTexts(database(), sql); }

    static const QString FirstClass;  // 001001001 "一班" of school year 001
    static const QString SecondClass; // 002001001 "二班" of school year 002

    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> window;
    TZWQuery* students = nullptr;
    TZWQuery* classes = nullptr;
    TZWQuery* classNames = nullptr;
    db::UpdateSql update;
    TCheckDataArray checks;
    TInsertDataArray inserts;

private:
    QString previousProgramDir_;
    QString previousUser_;
};
