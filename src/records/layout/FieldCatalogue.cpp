// Look-ups over a field catalogue.
#include "FieldCatalogue.h"

namespace records {

// Every look-up scans Columns from the front, so the first match wins, and a returned pointer
// refers into the catalogue's own vector.
const CatalogueColumn* FieldCatalogue::find(const QString& fieldName) const
{
    for (const CatalogueColumn& column : Columns)
        if (column.FieldName == fieldName)
            return &column;
    return nullptr;
}

QString FieldCatalogue::fieldNameOfChoice(const QString& choice) const
{
    for (const CatalogueColumn& column : Columns)
        if (column.Choice == choice)
            return column.FieldName;
    return {};
}

const CatalogueColumn* FieldCatalogue::lockingColumn(const QString& text) const
{
    // Free columns are passed over before their text is compared: "3字符字段" locks nothing, while
    // "9日期字段" is nobody's Choice in a four-date catalogue yet locks through LockWord.
    for (const CatalogueColumn& column : Columns)
        if (column.OnChoosing != InputMode::Free
            && (column.Choice == text || (!column.LockWord.isEmpty() && text.contains(column.LockWord))))
            return &column;
    return nullptr;
}

QStringList numbered(const QString& stem, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << stem + QString::number(n);
    return names;
}

} // namespace records
