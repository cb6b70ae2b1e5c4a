// TArchiveTypeForm, "档案类别录入编辑窗口": the tree of archive types (at most four levels
// below the root "G001") on the left, the selected type's row on the right; adds children with
// their tree codes, edits, deletes types no archive uses, and prints the tree as a list.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "records/lists/CodeTreeEditor.h"

class TZWDBEdit;

// One line of the printed tree: the indented (and, when numbered, outlined) name and the note.
struct ArchiveTypePrintLine {
    QString NodeName;
    QString Note;
};

class TArchiveTypeForm : public records::CodeTreeEditor {
    Q_OBJECT
public:
    explicit TArchiveTypeForm(QWidget* owner = nullptr);

    QWidget* Panel_Tree; // the tree's
    QWidget* Panel_Edit;
    TZWDBEdit *ZWDBEdit_ORDER_ID, *ZWDBEdit_ARCHIVE_TYPE_NAME, *ZWDBEdit_NOTE;
    TZWDBEdit *ZWDBEdit_CREATE_NAME, *ZWDBEdit_CREATE_DATE, *ZWDBEdit_EDIT_NAME, *ZWDBEdit_EDIT_DATE;

    void button_addClick() override;
    void button_editClick() override;
    void button_printClick() override;
    void ShowCurrentType() { OpenCurrentRow(); }

    // The lines of the tree below the code: the start name first when given, then each child
    // (outlined "1.", "2." … when numbered, aligned by blanks) followed by its own children
    // indented two blanks further.
    static std::vector<ArchiveTypePrintLine> PrintLines(const QString& indent, bool numbered, const QString& startName,
                                                        const QString& startNote, const QString& code);
    std::unique_ptr<report::ListReport> MakeReport(int choice) override;

    static int NodeLevel(const QTreeWidgetItem* node);

protected:
    void setRules() override;

private:
    void fillPrintList(bool numbered);
};

// Opens the archive-type window (the main window's menu command).
TArchiveTypeForm* OpenArchiveTypeForm(QWidget* owner = nullptr);
