// The rule records a window hands to its queries (field descriptions, validation queries,
// insert defaults, values forced when editing starts) and the shared arrays that hold them.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace db {
class DataSet;
}

// An array with reference semantics: copies share the same elements, so a rule changed
// through any copy (the window's, its card's, the query's) is seen by all of them.
template <typename T>
class RuleArray {
public:
    RuleArray() : items_(std::make_shared<std::vector<T>>()) {}
    RuleArray(std::initializer_list<T> items) : items_(std::make_shared<std::vector<T>>(items)) {}

    T& operator[](std::size_t i) const { return (*items_)[i]; }
    std::size_t size() const { return items_->size(); }
    int count() const { return int(items_->size()); }
    bool empty() const { return items_->empty(); }
    void push_back(const T& item) const { items_->push_back(item); }
    void resize(std::size_t n) const { items_->resize(n); }
    void clear() const { items_->clear(); }
    auto begin() const { return items_->begin(); }
    auto end() const { return items_->end(); }
    // True when both name the same elements (not merely equal ones).
    bool sharesWith(const RuleArray& other) const { return items_ == other.items_; }

private:
    std::shared_ptr<std::vector<T>> items_;
};

// One field the window describes: display, checks before post, find and footer settings.
struct TFieldsData {
    QString FieldName;
    QString Caption;
    int DisplayWidth = 0; // above 0 a width in characters, -1 visible with width 0, 0 keep
    bool LedgerColumn = false;
    int LedgerCells = 0;
    QString FooterField;
    QString FooterKind; // "@Count", "@Sum" or a fixed text
    QString FooterFormat;
    QString FooterDecimals;
    QString FooterRounding;
    QString DataType; // "N" number, "D" date, "C" text
    QString FindCaption;
    QString TableAlias;
    QString FindKind;
    QString SubTable;
    QString SubResultField;
    QString SubKeyField;
    bool Required = false;
    QPointer<QWidget> FocusControl;
    bool Visible = false;
    QString Spare;
};

// One compared field of a validation query.
struct TCheckFieldsData {
    QString FieldName;  // field of the query whose value is compared
    QString SqlField;   // column named in the condition
    QString LastValue;  // the field's text when editing began
    QString ConstValue; // compared instead of the field's value when set
    QString DataType;   // "N", "C" or "D"
};

inline constexpr int CheckItemCount = 11;

// One validation query: a duplicate check (FailWhenFound) or an existence check.
struct TCheckData {
    std::array<TCheckFieldsData, CheckItemCount> Items;
    QString Message;
    QString ResultFields; // comma-separated fields that receive the found row's columns
    QString KeyField;
    QString ExtraWhere;   // appended as written, with its own leading " AND "
    QPointer<QWidget> FocusControl;
    QString SqlHead;      // e.g. "SELECT F FROM T WHERE "
    bool FailWhenFound = false;
    // Ask Message as a question instead of refusing; Yes lets the row be saved.
    bool AskToSave = false;
    // A duplicate key is refused as it is, never drawn anew by the key's insert rule.
    bool NoRenumber = false;
    // The rule does not run while the first compared value is empty.
    bool SkipWhenEmpty = false;
};

// One insert default: a constant, a logical, a copied value, a time code or a running number.
struct TInsertData {
    QString FieldName;
    QString Caption;
    QString Where; // extra condition of a counter's MAX query
    int Digits = 0;
    QString Value;
    db::DataSet* SourceDataSet = nullptr;
    QString Kind; // A, T, L, B, C, Y, M or D
    QString Prefix;
    // Further tables of the same column whose numbers a counter continues past (the staging
    // store's numbers go on into the archive).
    QStringList AlsoCountedIn;
};

// One value written into a field when editing starts (edit stamps).
struct TEditData {
    QString FieldName;
    QString Note; // read by nothing
    QString Value;
};

// The usual duplicate check of one text column: "SELECT column FROM table WHERE column='v'",
// keyed and renumbered by the column itself.
TCheckData DuplicateCheck(const QString& table, const QString& column, const QString& message);

using TFieldsDataArray = RuleArray<TFieldsData>;
using TCheckDataArray = RuleArray<TCheckData>;
using TInsertDataArray = RuleArray<TInsertData>;
using TEditDataArray = RuleArray<TEditData>;
