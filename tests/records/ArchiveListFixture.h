// A small archive office on an installed data folder: archive types on three levels, archives
// in several of them, and for two archives their details, lendings, documents and pictures
// with stored files (the details' own documents and pictures included).
#pragma once

#include <QString>
#include <QStringList>

#include "support/InstalledDatabase.h"

class QTreeWidgetItem;
class TZWTreeView;

namespace test {

class ArchiveListFixture : public InstalledDatabaseTest {
protected:
    void SetUp() override;

    void exec(const QString& sql);
    // The texts of the statement's rows (first column, or the columns joined by "|").
    QStringList rows(const QString& sql) { return rowTexts(database(), sql, QStringLiteral("NULL")); }
    // The stored file of an attachment row's id.
    QString storedFile(const QString& recordId) const;
    // Row counts of every table the archive cascade touches, and the stored files present.
    QStringList snapshot();

    // Expands the archive-type tree down to the code and selects that node; nullptr (nothing
    // selected) when a level is missing.
    static QTreeWidgetItem* selectNode(TZWTreeView& tree, const QString& code);

    // The attachment ids with files: archive R1 and R2, detail DT1 (of R1) and DT3 (of R2).
    static const QStringList StoredIds;
};

} // namespace test
