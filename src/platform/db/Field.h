// A field of a data set: one column of the current row (or a looked-up or calculated value),
// read and written with the engine's conversions, together with its display attributes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {

class DataSet;

enum class FieldType { Unknown, String, SmallInt, Integer, LargeInt, Float, Currency, Boolean, Date, Time, DateTime, Memo, Blob, Graphic };
enum class FieldKind { Data, Lookup, Calculated };

// The field type of a column's declared type ("VARCHAR(30)", "DATE", "REAL"...); *size receives
// the width of a string type (0 when it has none). An empty declaration gives Unknown.
FieldType fieldTypeOfDeclared(const QString& declared, int* size);
bool isNumericType(FieldType type);
bool isBlobType(FieldType type);

// A number written by a picture: "0" digit, "#" optional digit, "." decimal point, "," before
// the point groups thousands, quoted or other characters are copied, ";" separates the pictures
// for positive, negative and zero values. An empty picture gives floatToString.
QString formatFloat(const QString& picture, double value);
// The shortest text of a number with up to 15 significant digits ("1.5", "3", "1E20").
QString floatToString(double value);

// Why a text cannot be stored in any text column, naming the column by the caption given
// (control characters but tab and line breaks, half of a surrogate pair); empty when it can.
QString textRefusal(const QString& caption, const QString& text);

namespace detail {
// One stored cell as the data set holds it; text and bytes point into the data set's store.
enum CellKind : quint8 { NullCell, IntCell, RealCell, TextCell, BlobCell };
struct RawValue {
    CellKind kind = NullCell;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr;
    qsizetype size = 0;
};
} // namespace detail

class Field {
public:
    Field(db::DataSet* dataSet, const QString& fieldName, FieldType type, db::FieldKind kind, int size);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    db::DataSet* DataSet() const { return dataSet_; }
    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    db::FieldKind FieldKind() const { return kind_; }
    bool Lookup() const { return kind_ == db::FieldKind::Lookup; }
    bool Calculated() const { return kind_ == db::FieldKind::Calculated; }
    bool IsBlob() const { return isBlobType(type_); }
    bool IsNumeric() const { return isNumericType(type_); }

    // Display attributes.
    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void SetDisplayLabel(const QString& label);
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask) { editMask_ = mask; }
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // Width of a string field in GBK bytes; 0 for other types and unbounded strings.
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // Position among the data set's fields; setting it moves the field.
    int Index() const;
    void SetIndex(int index);

    // Lookup definition: the value of LookupResultField in the row of LookupDataSet whose
    // LookupKeyFields equal this row's KeyFields (names separated by ";").
    QString KeyFields() const { return keyFields_; }
    void SetKeyFields(const QString& names) { keyFields_ = names; }
    db::DataSet* LookupDataSet() const { return lookupDataSet_; }
    void SetLookupDataSet(db::DataSet* dataSet);
    QString LookupKeyFields() const { return lookupKeyFields_; }
    void SetLookupKeyFields(const QString& names) { lookupKeyFields_ = names; }
    QString LookupResultField() const { return lookupResultField_; }
    void SetLookupResultField(const QString& name) { lookupResultField_ = name; }

    // Values of the current row. Reading a field without a row gives NULL; writing needs the
    // data set in edit or insert state and raises db::Error for a value of the wrong form.
    bool IsNull() const;
    void Clear();
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant& value);
    QVariant Value() const { return AsVariant(); }
    void SetValue(const QVariant& value) { SetAsVariant(value); }
    QString AsString() const;
    void SetAsString(const QString& text);
    qint64 AsLargeInt() const;
    int AsInteger() const { return int(AsLargeInt()); }
    void SetAsInteger(qint64 value) { SetAsVariant(QVariant(qlonglong(value))); }
    double AsFloat() const;
    void SetAsFloat(double value) { SetAsVariant(QVariant(value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetAsVariant(QVariant(value)); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value) { SetAsVariant(QVariant(value)); }
    QDate AsDate() const { return AsDateTime().date(); }
    void SetAsDate(const QDate& value) { SetAsVariant(QVariant(value)); }
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes) { SetAsVariant(QVariant(bytes)); }
    // The edit text (unformatted) and the display text (DisplayFormat applied).
    QString Text() const { return AsString(); }
    void SetText(const QString& text) { SetAsString(text); }
    QString DisplayText() const;
    // The value when the row was read, or last applied, before the current edit.
    QVariant OldValue() const;
    // Takes the value of a field of another data set (a copy of its row).
    void CopyValue(const Field& source);
    // The source's cell when CopyValue would store it as it is (see PlainCell): then the cell
    // is what this field would hold and bind; nullopt when it would be converted.
    std::optional<detail::RawValue> CellTakenAsStored(const Field& source) const;
    // The stored cell when it is already what the field writes and binds (a text of a text
    // field, a number of a number field, bytes of a blob field, NULL); nullopt when the value
    // must be converted first.
    std::optional<detail::RawValue> PlainCell() const;

    // Blob contents from and to a file; raise db::Error when the file cannot be used.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // Whether a character may be typed into the field.
    bool IsValidChar(QChar c) const;
    // Whether the field can be written now (ignoring the state).
    bool CanModify() const;

    // The stored value as the engine keeps it (ISO dates, "是"/"否"), converted from any value;
    // raises db::Error for a text that is not of the field's type.
    QVariant storageValue(const QVariant& value) const;
    void checkStorableText(const QString& text) const;
    // A value shown as the field's text.
    QString textOf(const QVariant& value) const;
    // The text AsString would give once the value is stored (how keys are compared).
    QString textForValue(const QVariant& value) const;

private:
    friend class DataSet;
    QVariant typedValue(const detail::RawValue& raw) const;
    detail::RawValue raw() const;
    bool takesAsStored(const detail::RawValue& cell) const;
    QString withinWidth(const QString& text) const;
    void layoutChanged();

    db::DataSet* dataSet_;
    QString name_;
    FieldType type_;
    db::FieldKind kind_;
    int size_;
    QString label_;
    QString displayFormat_;
    QString editMask_;
    int displayWidth_ = -1;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    int tag_ = 0;
    Qt::Alignment alignment_;
    QString keyFields_;
    QPointer<db::DataSet> lookupDataSet_;
    QString lookupKeyFields_;
    QString lookupResultField_;
    // Set by the data set: the store column of a data field, -1 when unbound.
    int column_ = -1;
    // Declared before opening (kept across opens); otherwise made for a column of the result.
    bool declared_ = false;
    // Whether the column comes from a table the data set can write.
    bool writable_ = false;
};

} // namespace db
