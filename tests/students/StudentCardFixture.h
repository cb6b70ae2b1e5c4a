// Three students in two classes of one school year, with the year's default layout, on a list
// query as the students window keeps it: its check rule on the record id, its insert rules, the
// status lock of "未审核" rows, the class name looked up; photos made here on request.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/UpdateSql.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

#include <ostream>

class QWidget;

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << texts.join(u" / ").toStdString(); }

class StudentCardFixture : public test::InstalledDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rules and the list, opened; autoNumber adds the student number's counter.
    void openList(bool autoNumber = false);
    // A picture of that format as a scratch file named so.
    QString picture(const QString& name, const char* format, QColor colour = Qt::darkCyan);
    // Stores a file as the student's photo, as if loaded earlier.
    void givePhoto(const QString& recordId, const QString& extension, const char* format, QColor colour);
    QString photoPath(const QString& recordId) const;
    // The stored row's columns, joined by "|".
    QString stored(const QString& recordId, const QString& columns);
    QString field(const char* name) const;
    bool locate(const char* recordId);

    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> window;
    TZWQuery* rows = nullptr;
    TZWQuery* classes = nullptr;
    TZWQuery* definitions = nullptr;
    db::UpdateSql update;
    TCheckDataArray checks;
    TInsertDataArray inserts;

private:
    QString previousProgramDir_;
};
