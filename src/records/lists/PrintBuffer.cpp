// The print buffer.
#include "PrintBuffer.h"

#include <iterator>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

namespace records {

// Holds one record's print row in memory. The constructor only writes the SELECT. Fill clears the
// last row, checks its sources, declares the fields, opens the query on the key, and appends and
// posts one row into cached updates, which Clear later drops. Lookups registered with AddLookup
// take effect at the next Fill. The data set is held by reference, so it must outlive this object.
PrintBuffer::PrintBuffer(db::DataSet& buffer, const QString& table, const QString& keyField,
                         const QStringList& extraTexts)
    : buffer_(buffer), keyField_(keyField)
{
    QString columns = u"*"_s;
    // Each extra becomes a result column under its own name, so Fill finds it by name just like a
    // table column.
    for (const QString& extra : extraTexts)
        columns += u", '' AS "_s + extra;
    buffer_.SQL() = QStringList{u"SELECT "_s + columns + u" FROM "_s + table + u" WHERE "_s + keyField + u" = :KEY"_s};
}

bool PrintBuffer::Fill(const db::DataSet& source, const QMap<QString, QString>& texts,
                       const QMap<QString, QByteArray>& pictures)
{
    return Fill({&source}, texts, pictures);
}

bool PrintBuffer::Fill(std::initializer_list<const db::DataSet*> sources, const QMap<QString, QString>& texts,
                       const QMap<QString, QByteArray>& pictures)
{
    Clear();
    // All sources are checked before the buffer opens, so one null, closed or empty source leaves
    // it closed.
    for (const db::DataSet* source : sources)
        if (!source || !source->Active() || source->IsEmpty())
            return false;
    if (sources.size() == 0)
        return false;
    // Must be set before the Post below, which would otherwise write to the print table.
    buffer_.SetCachedUpdates(true);
    buffer_.ParamByName(u"KEY"_s).SetValue((*std::prev(sources.end()))->FieldByName(keyField_)->AsString());
    // Fields are declared anew at each fill; otherwise a second fill would declare the pictures
    // and lookups twice.
    buffer_.ClearFields();
    // A picture column is read as a picture, whatever the table declares it as.
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
        buffer_.AddField(it.key(), db::FieldType::Graphic);
    for (const Lookup& lookup : lookups_)
        buffer_.AddLookupField(lookup.Field, lookup.Key, lookup.Source, lookup.SourceKey, lookup.Result, lookup.Size);
    buffer_.Open();
    buffer_.Append();
    try {
        // Lookup and blob targets are skipped: a memo or picture arrives only through the two maps
        // below.
        for (const db::DataSet* source : sources)
            for (db::Field* field : source->FieldList())
                if (db::Field* target = buffer_.FindField(field->FieldName());
                    target && target->FieldKind() == db::FieldKind::Data && !isBlobType(target->DataType()))
                    target->SetAsString(field->AsString());
        // Runs after the copy, so a given text replaces a source value of the same name.
        for (auto it = texts.begin(); it != texts.end(); ++it)
            buffer_.FieldByName(it.key())->SetAsString(it.value());
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            buffer_.FieldByName(it.key())->SetAsBytes(it.value());
        buffer_.Post();
    } catch (...) {
        buffer_.Cancel();
        throw;
    }
    return true;
}

void PrintBuffer::AddLookup(const QString& field, const QString& key, db::DataSet* source, const QString& sourceKey,
                            const QString& result, int size)
{
    lookups_.push_back({field, key, source, sourceKey, result, size});
}

bool PrintBuffer::Filled() const
{
    return buffer_.Active() && !buffer_.IsEmpty();
}

void PrintBuffer::Clear()
{
    if (buffer_.Active()) {
        if (buffer_.State() != db::DataSetState::Browse)
            buffer_.Cancel();
        // Dropping the pending row keeps the print table empty.
        buffer_.CancelUpdates();
        buffer_.Close();
    }
}

} // namespace records
