// The builder of field descriptions.
#include "FieldEntry.h"

#include <QWidget>

// A field starts out visible. The setters below each return the same object, so a description can
// be written as one chain, and a later call overrides an earlier one for the same property.
FieldEntry::FieldEntry(const QString& name, const QString& caption, const QString& type)
{
    entry_.FieldName = name;
    entry_.Caption = caption;
    entry_.DataType = type;
    entry_.Visible = true;
}

FieldEntry& FieldEntry::Required(bool required)
{
    entry_.Required = required;
    return *this;
}

FieldEntry& FieldEntry::Shown(bool shown)
{
    entry_.Visible = shown;
    return *this;
}

FieldEntry& FieldEntry::Width(int width)
{
    entry_.DisplayWidth = width;
    return *this;
}

FieldEntry& FieldEntry::Find(const QString& kind)
{
    entry_.FindKind = kind;
    // Takes the caption given to the constructor, so the search shows the field under the same
    // name.
    entry_.FindCaption = entry_.Caption;
    return *this;
}

FieldEntry& FieldEntry::Values(const QString& subTable)
{
    entry_.SubTable = subTable;
    return *this;
}

FieldEntry& FieldEntry::Footer(const QString& kind)
{
    entry_.FooterKind = kind;
    return *this;
}

FieldEntry& FieldEntry::Alias(const QString& alias)
{
    entry_.TableAlias = alias;
    return *this;
}

FieldEntry& FieldEntry::Focus(QWidget* control)
{
    entry_.FocusControl = control;
    return *this;
}

// Names are compared exactly, case included. Both number types give "N", "Date" gives "D", and
// anything else, an empty or unknown name included, falls through to "C".
QString FieldTypeToDataType(const QString& fieldType)
{
    if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        return QStringLiteral("N");
    if (fieldType == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}
