// The one-row print data sets: a buffer query over a print table (its SELECT by the record's
// key as :KEY) that holds, in memory only, a copy of the list's current row plus what the
// list does not carry (a memo, a picture). The row is posted into cached updates that are
// never applied, so the print table itself stays empty.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace db {
class DataSet;
}

namespace records {

class PrintBuffer {
public:
    // buffer: a data set on the print table's database; its statement is set here. The extra
    // texts are columns the buffer carries besides the table's, filled like them.
    PrintBuffer(db::DataSet& buffer, const QString& table, const QString& keyField, const QStringList& extraTexts = {});

    // Copies every field of the source's current row that the buffer also has, as text, then
    // the extra texts and pictures by field name (a picture field reads as a picture for the
    // print run time), and posts the row (in memory). False, with
    // the buffer closed, when the source has no row.
    bool Fill(const db::DataSet& source, const QMap<QString, QString>& texts = {},
              const QMap<QString, QByteArray>& pictures = {});
    // The same from several rows, the later source's value winning; the key is the last one's.
    bool Fill(std::initializer_list<const db::DataSet*> sources, const QMap<QString, QString>& texts = {},
              const QMap<QString, QByteArray>& pictures = {});
    // A lookup field the buffer carries besides the table's columns (the list's own, such as a
    // class name looked up by its code), declared at each fill.
    void AddLookup(const QString& field, const QString& key, db::DataSet* source, const QString& sourceKey,
                   const QString& result, int size);
    // Whether the buffer holds its row.
    bool Filled() const;
    void Clear();

private:
    struct Lookup {
        QString Field, Key;
        db::DataSet* Source;
        QString SourceKey, Result;
        int Size;
    };
    db::DataSet& buffer_;
    QString keyField_;
    std::vector<Lookup> lookups_;
};

} // namespace records
