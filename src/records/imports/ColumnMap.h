// The stored column map of an import: which sheet column, by its title, fills which column of
// the record. One map per kind, or per school year for the students; read in the dialog's
// order and replaced as a whole in one transaction.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

namespace records {

struct ImportKind;

struct MapPair {
    QString TableColumn;
    QString SheetTitle;
    bool operator==(const MapPair&) const = default;
};

class ColumnMap {
public:
    ColumnMap() = default;
    explicit ColumnMap(std::vector<MapPair> pairs) : pairs_(std::move(pairs)) {}

    // The stored map in its order (rows written together in the order they were written).
    static ColumnMap Read(db::Database& database, const ImportKind& kind, const QString& schoolYear = {});
    // The most GBK bytes a sheet title may have in the map table.
    static int TitleWidth(db::Database& database, const ImportKind& kind);
    // The refusal of a title too long to be stored whole.
    static QString LongTitleText(const QString& title, int width);

    // Deletes the stored map (of the school year) and writes this one, ordered from 0, in one
    // transaction: a failure leaves the stored map as it was. A title longer than TitleWidth
    // raises db::Error with LongTitleText before anything is written; no title is stored cut.
    void Replace(db::Database& database, const ImportKind& kind, const QString& schoolYear = {}) const;

    // The pairs whose column is one of these; a pair of a definition removed since is dropped.
    ColumnMap Defined(const QStringList& columns) const;
    // The first title longer than width GBK bytes, or empty.
    QString LongTitle(int width) const;

    const std::vector<MapPair>& Pairs() const { return pairs_; }
    bool IsEmpty() const { return pairs_.empty(); }

private:
    std::vector<MapPair> pairs_;
};

} // namespace records
