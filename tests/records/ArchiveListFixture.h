// A small archive office on an installed data folder: archive types on three levels, archives
// in several of them, and for two archives their details, lendings, documents and pictures
// with stored files (the details' own documents and pictures included).
#pragma once

#include <QString>
#include <QStringList>

#include "support/InstalledDatabase.h"

class QTreeWidgetItem;
class TZWTreeView;
namespace db {
class DataSet;
}

namespace test {

// The tree's node of the code, expanded down to it and made current; nullptr when missing.
QTreeWidgetItem* SelectTypeNode(TZWTreeView& tree, const QString& code);
// The column of every row of the open data set, first to last; the data set is left on its
// first row. Empty when it is closed.
QStringList ColumnValues(db::DataSet& rows, const QString& column);
// One condition of the find dialog, as its condition builder writes it.
QString FindCondition(const char* kind, const char* type, const char* field, const char* op, const QString& value,
                      const QString& alias = {});

class ArchiveListFixture : public InstalledDatabaseTest {
protected:
    void SetUp() override;

    void exec(const QString& sql);
    // The run-time state a list of one archive's rows reads: today 2026-12-27, the user 李老师,
    // the archive's captions 档案编号 and 档案名称.
    static void setListState();
    // The texts of the statement's rows (first column, or the columns joined by "|").
    QStringList rows(const QString& sql) { return rowTexts(database(), sql, QStringLiteral("NULL")); }
    // The stored file of an attachment row's id.
    QString storedFile(const QString& recordId) const;
    // Row counts of every table the archive cascade touches, and the stored files present.
    QStringList snapshot();

    // The attachment ids with files: archive R1 and R2, detail DT1 (of R1) and DT3 (of R2).
    static const QStringList StoredIds;
};

} // namespace test
