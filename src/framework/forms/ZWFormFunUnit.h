// Shared routines beside the dialogs: the sort-order choice that becomes an ORDER BY, the re-run
// of a list query after a find with its record count, the input-method name handed to a form's
// controls, a grid column's footer value, and the choice and test of the backup folder.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TZWNDBGrid;
class TZWQuery;

// " ORDER BY " + the field of the chosen caption (alias + "." first when there is an alias);
// empty when nothing was chosen (Esc or the close box). At most the first 12 captions are
// offered.
QString SelectSortOrder(const QStringList& captions, const QStringList& fieldNames, const QString& alias,
                        const QString& title);

// Runs the query anew with the SQL under the progress window and tells how many rows it found.
// An error of the query reaches the caller after the window and the cursor are restored.
void RunFindQuery(TZWQuery& query, const QString& sql);

// The name to the form's text controls (numeric ones and grids get none) and find dialogs;
// controls with Tag 100 keep theirs.
void SetFormImeName(QWidget* form, const QString& name);

// The footer value of the column bound to the field, as text; empty when the grid has at most
// one column, no such column or no value.
QString GetGridFooterValue(const TZWNDBGrid& grid, const QString& fieldName);

// The backup folder kept in the settings value (ending with "/"), asking whether to keep it or
// choosing a new one; empty when none is chosen or the store cannot be read. Never raises.
QString GetBackupFolder(const QString& valueName, bool ask);

// The folder of the path (what comes before its last "/") with one trailing "/" when it exists;
// otherwise, with offer, a new folder the user chooses (kept in the settings value). Empty after
// a message when there is none. Never raises.
QString CheckBackupFolder(const QString& valueName, const QString& path, bool offer);
