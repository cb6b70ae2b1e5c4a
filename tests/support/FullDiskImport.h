// An import through the real import window onto a database that may grow by a few pages only:
// the window the opener shows is given the workbook, keeps its stored map and is answered Yes;
// its list of failures is closed. Header only: the test targets that use it link the records
// and shell layers.
#pragma once

#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/excel/WorkbookWriter.h"
#include "platform/db/Statement.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "shell/ErrorMsgUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace test {

// A workbook of rows under a number and a name title: numbers from firstNumber on, names of
// nameLength characters "满" followed by the sheet row.
inline void writeNumberedWorkbook(const QString& path, const QString& numberTitle, const QString& nameTitle, int rows,
                                  qint64 firstNumber, int nameLength)
{
    excel::WorkbookWriter writer(path, QStringLiteral("Sheet1"));
    writer.writeText(1, 1, numberTitle);
    writer.writeText(1, 2, nameTitle);
    for (int row = 2; row <= rows + 1; ++row) {
        writer.writeText(row, 1, QString::number(firstNumber + row));
        writer.writeText(row, 2, QString(nameLength, QChar(0x6EE1)) + QString::number(row));
    }
    writer.close();
}

inline std::optional<records::ImportResult> importOntoFullDisk(db::Database& database, ScriptedDialogs& dialogs,
                                                               const QString& workbook, int sparePages,
                                                               const std::function<void()>& openImport)
{
    db::Statement pages(database, QStringLiteral("PRAGMA page_count"));
    pages.step();
    database.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt() + sparePages));
    std::optional<records::ImportResult> result;
    onceShown<records::ImportForm>([&](records::ImportForm* import) {
        dialogs.answerPath(workbook);
        import->ZWComboEdit1Button->click();
        whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) { map->Button_ok->click(); });
        onceShown<TErrorMsgForm>([](TErrorMsgForm* log) { log->Button_Close->click(); });
        dialogs.answerYes();
        import->Button_ok->click();
        result = import->Result();
        if (import->isVisible())
            import->Button_Close->click();
    });
    openImport();
    database.exec(QStringLiteral("PRAGMA max_page_count = 1000000"));
    return result;
}

// The run ended on the full disk, said so in place of the done text (the window's last box),
// and stored exactly the rows it reports.
inline void expectEndedByTheFullDisk(const std::optional<records::ImportResult>& result, int stored,
                                     const QString& lastBox)
{
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Imported, stored);
    EXPECT_EQ(result->Stop, records::ImportStop::Failed);
    EXPECT_FALSE(lastBox.contains(QStringLiteral("导入完成"))) << lastBox.toStdString();
    EXPECT_TRUE(lastBox.contains(db::storageErrorText(db::DiskFull))) << lastBox.toStdString();
}

} // namespace test
