// The program's few per-machine values (the input method of text fields, the main window's
// colour, the last backup folder) as named texts of the settings store. A store that cannot
// be opened is reported ("注册表打开错误") on each call and reads as empty.
#pragma once

#include <QString>

inline const QString ImeNameValue = QStringLiteral("ZWSchoolImes");
inline const QString MainColorValue = QStringLiteral("ZWSchoolColor");
inline const QString BackupFolderValue = QStringLiteral("SchoolData");

void WriteRegistryString(const QString& name, const QString& text);
// The stored text; empty when missing.
QString ReadRegistryString(const QString& name);
// The stored text when it reads as an integer; empty otherwise.
QString ReadRegistryInteger(const QString& name);
// The text (made from a number by its callers) written as it is.
void WriteRegistryInteger(const QString& name, const QString& text);
