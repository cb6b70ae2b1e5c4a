// The one-row print data sets: a buffer query over a print table (its SELECT by the record's
// key as :KEY) that holds, in memory only, a copy of the list's current row plus what the
// list does not carry (a memo, a picture). The row is posted into cached updates that are
// never applied, so the print table itself stays empty.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace db {
class DataSet;
}

namespace records {

class PrintBuffer {
public:
    // buffer: a data set on the print table's database; its statement is set here.
    PrintBuffer(db::DataSet& buffer, const QString& table, const QString& keyField);

    // Copies every field of the source's current row that the buffer also has, as text, then
    // the extra texts and pictures by field name, and posts the row (in memory). False, with
    // the buffer closed, when the source has no row.
    bool Fill(const db::DataSet& source, const QMap<QString, QString>& texts = {},
              const QMap<QString, QByteArray>& pictures = {});
    // Whether the buffer holds its row.
    bool Filled() const;
    void Clear();

private:
    db::DataSet& buffer_;
    QString keyField_;
};

} // namespace records
