// The columns a kind of record offers to its layout: what a slot dialog lists, what it stores
// for each column, and where a column may stand. One catalogue per definitions table.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace records {

// How the input-mode box of a slot dialog stands for a column.
enum class InputMode {
    Free,         // enabled, keeps its item
    TypedLocked,  // "直接输入", disabled
    PickedLocked, // "选择输入", disabled
};

// What a picked ("DT") column picks from.
enum class PickFrom {
    Nothing,
    ValueList,     // its value-list table, ValueListTable()
    DropDown,      // the fixed "男"/"女" drop-down of the sex column
    TeacherPicker, // the teacher picker of the teaching-teacher card
};

struct CatalogueColumn {
    QString Choice;       // how the slot dialog offers it
    QString FieldName;
    QString FieldType;    // "String", "Date", "Float"
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString Kind;         // the default kind the dialog stores: "T", "D" or "B"
    QStringList Kinds;    // every kind a definition row of the column may carry
    InputMode OnChoosing = InputMode::Free;
    InputMode OnOpening = InputMode::Free;
    int OnlySlot = 0;     // the one slot it may take, 0 for any free slot
    bool Key = false;     // its slot cannot be emptied nor given another column
    PickFrom Picks = PickFrom::Nothing; // what kind "DT" of the column opens
    bool MovesFreely = false; // a column of its own slot that the dialog still lets onto others
    int TypedLength = 0;      // the characters a card's number edit takes; 0: NumberLength
    // A choice text containing this word locks the mode box as the column does ("3日期字段"
    // and "日期字段 x" alike); empty: only the exact choice locks it.
    QString LockWord;

    // Typing into a number edit stops here, well before a double loses digits.
    static constexpr int NumberLength = 12;

    QString ValueListTable() const { return QStringLiteral("ZW_") + FieldName + QStringLiteral("_TABLE"); }
};

// A default definition row that a list window writes into an empty layout.
struct SeedRow {
    int Slot;
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString Kind;
    int FieldWidth;
    int DisplayWidth;
    QString OrderType; // "是" or empty
};

struct FieldCatalogue {
    QString Name;              // the kind of record, for messages and tests
    QString DefinitionsTable;  // SYS_..._FIELD_TABLE
    QString RecordTable;       // the table whose columns the rows name
    bool PerSchoolYear = false; // rows carry YEAR_CLASS_ID
    bool HasIteration = false;  // rows carry FIELD_ITERATION
    int SlotCount = 21;         // the last slot is the note line
    std::vector<CatalogueColumn> Columns; // in the order the slot dialog offers them
    std::vector<SeedRow> Seed;  // the default layout; empty when it depends on a setting

    // The column's entry, or nullptr for any other name (the empty one included).
    const CatalogueColumn* find(const QString& fieldName) const;
    // The column a choice text stands for, compared exactly; empty for any other text.
    QString fieldNameOfChoice(const QString& choice) const;
    // The first column whose mode lock a typed or chosen text sets off, nullptr for none.
    const CatalogueColumn* lockingColumn(const QString& text) const;
};

// Columns stem1 … stemN, for building catalogues and placer lists.
QStringList numbered(const QString& stem, int count);

} // namespace records
