// The definition rows of one layout: read in slot order, seeded when empty, written one slot at
// a time. A layout is one definitions table, or for students and scores one school year of it.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "records/layout/FieldCatalogue.h"

namespace db {
class Database;
class DataSet;
} // namespace db

namespace records {

// One row as the windows read it: every value as its text.
struct FieldDefinition {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FieldWidth;
    QString DisplayWidth;
    QString FindType;
    QString OrderType;
    QString Order;     // the slot, as stored; read as an amount
    QString Iteration; // empty where the table has no FIELD_ITERATION

    // FIELD_ORDER read as an amount: 0 when empty or not a number, fractions kept.
    double slot() const;

    bool operator==(const FieldDefinition&) const = default;
};

// Every row of an open definitions data set (an opener's layout query), first to last.
std::vector<FieldDefinition> DefinitionRows(db::DataSet& query, const FieldCatalogue& catalogue);

class FieldDefinitions {
public:
    // schoolYear selects the layout of a per-year catalogue and is ignored otherwise.
    FieldDefinitions(db::Database& database, const FieldCatalogue& catalogue, const QString& schoolYear = {});

    const FieldCatalogue& catalogue() const { return catalogue_; }

    // The layout's rows ordered by FIELD_ORDER (rows on one slot in the order they were written).
    std::vector<FieldDefinition> Read() const;
    std::optional<FieldDefinition> Row(const QString& fieldName) const;
    // The first row written for the slot.
    std::optional<FieldDefinition> OnSlot(int slot) const;
    bool IsEmpty() const;
    // Writes the rows when the layout has none, in one transaction; true when it wrote them.
    bool Seed(const std::vector<SeedRow>& rows) const;
    bool SeedDefault() const { return Seed(catalogue_.Seed); }
    // Deletes the row of replacedColumn (when given and not the row's own column) and writes the
    // row, replacing the column's row if it has one: one transaction, so a failure leaves both.
    void Write(const FieldDefinition& row, const QString& replacedColumn = {}) const;
    void Remove(const QString& fieldName) const;

private:
    // " WHERE …" selecting the layout, with :YEAR for a per-year catalogue, plus the extra condition.
    QString where(const QString& condition = {}) const;
    std::vector<FieldDefinition> select(const QString& condition, const QString& fieldName) const;
    void remove(const QString& fieldName) const;
    void insert(const FieldDefinition& row) const;

    db::Database& database_;
    const FieldCatalogue& catalogue_;
    QString schoolYear_;
};

} // namespace records
