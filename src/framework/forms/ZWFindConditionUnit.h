// The conditions of the find dialogs, built without any window: a field's find kind, its data
// type, the chosen relation and the value (or the pop-up's result) become one WHERE condition
// and the value shown in the condition list. Typed text never changes the shape of the
// condition: texts are quoted (with LIKE wildcards escaped), numbers and dates are read first
// and refused with a message when they are none.
#pragma once

#include <QString>
#include <initializer_list>

#include "framework/data/ZWStateUnit.h"

// The value editor a refusal points at.
enum class TFindEditor { None, Text, Year, Month, Date, Combo };

// The connector in front of a later condition.
enum class TFindConnector { First, And, Or };

struct TFindRequest {
    QString Kind;     // the find kind, upper case
    QString DataType; // "C" text, "N" number, "D" date
    QString FieldName;
    QString TableAlias;
    QString FindCaption;
    QString SubTable;
    QString SubResultField;
    QString SubKeyField;
    QString Operator;   // the chosen relation's operator ("Like", "=", "<>", "<=", ">=")
    QString Value;      // the value editor's text (typed text already cleaned)
    QString Year;       // kind "Y"
    QString Month;      // kind "Y"
    QString PopupId;    // the ID the pop-up returned
    QString PopupValue; // the value the pop-up returned
    TSqlType Dialect = urStandard;
    bool Simple = false; // the rules of the single-condition dialog
};

struct TFindCondition {
    QString Error; // the refusal's message; empty when the condition was built
    TFindEditor Focus = TFindEditor::None;
    QString Sql;          // the condition, without connector; empty when the kind builds none
    QString DisplayValue; // the value as the condition line shows it
    // A "BF" template with "@": the relation is fixed to "等于" and its box disabled.
    bool LockRelation = false;
    QString PopupId; // the pop-up ID as kept after building ("BF" cuts it at "@")
    bool ok() const { return Error.isEmpty(); }
};

TFindCondition BuildFindCondition(const TFindRequest& request);

// Whether the kind is one of those named.
bool IsFindKindOf(const QString& kind, std::initializer_list<const char*> kinds);

// The value editor a kind reads its value from.
TFindEditor FindEditorOf(const QString& kind);

// The typed value as a condition takes it: trimmed, with what comes before a full-width "；"
// (twice) or a ";" (three times) dropped and everything from the first "?" (and, in the
// single-condition dialog, the first full-width "？") on cut off.
QString CleanFindText(const QString& text, bool simple);

// The line of the condition list: " 借阅日期 大于等于 2000-08-08"; a later condition starts
// with " 并且 " or " 或着 "; a condition whose relation box is disabled always reads "等于".
QString FindConditionLine(TFindConnector connector, const QString& fieldText, const QString& relationText,
                          bool relationEnabled, const QString& displayValue);

// The same text as a LIKE operand matching values that start with it.
QString SqlStartsPattern(const QString& text);
