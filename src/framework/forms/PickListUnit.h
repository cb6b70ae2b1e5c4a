// The pick lists of the find dialogs: the values of a field's value list that contain the
// typed text, shown in the record picker; the chosen value goes back to the dialog. Also
// the picks of an archive type and of a lending status, which give a ready condition.
//
// Value: the typed text in, the chosen value out. ID: left alone unless something is picked;
// then "0" for a value list, or the condition (ending in "@") for type and status. Caption:
// the field's caption, the picker's column title and part of the message.
#pragma once

#include <QString>

class TSelectArchivesTypeForm;

// Searches the value list ZW_<column>_TABLE of the column.
void PickValueList(const QString& column, QString& Value, QString& ID, const QString& Caption);

// The families of value lists, by field number.
void PickEmployeeTextField(int number, QString& Value, QString& ID, const QString& Caption); // 1 to 16
void PickStudentsTextField(int number, QString& Value, QString& ID, const QString& Caption); // 1 to 12
void PickStudentsETextField(int number, QString& Value, QString& ID, const QString& Caption); // 1 to 8
void PickDetailTextField(int number, QString& Value, QString& ID, const QString& Caption); // 1 to 12
void PickTextField(int number, QString& Value, QString& ID, const QString& Caption); // 1 to 12
void PickArchiveName(QString& Value, QString& ID, const QString& Caption);
// The dispatch of the list windows: runs the pick of the field when it has a value list
// among the families above; false, doing nothing, for any other field.
bool PickByFieldName(const QString& fieldName, QString& Value, QString& ID, const QString& Caption);

// Shows the caller's archive-type picker; true when the user closed it.
bool PickArchiveType(TSelectArchivesTypeForm* picker, QString& Value, QString& ID, const QString& alias);
// "未归还" or "已归还" as a RETURN_DATE condition on the alias.
void PickLendStatusFilter(QString& Value, QString& ID, const QString& alias);
