// TArchiveForm, "学校档案资料录入编辑窗口": the archive-type tree on the left, the archives of
// the chosen subtree that meet the find on the right, in the chosen order, with the find
// caption above the grid and the buttons of the current archive's details, documents,
// pictures and lendings below it. The list machinery is its records::RecordList.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "archives/TreeListFrame.h"
#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/RecordList.h"

class QPushButton;
class QTreeWidgetItem;
class TCustomExtLabel;
class TFindFormDialog;
class TSelectArchivesTypeForm;
class TZW3DLabel;
class TZWNDBGrid;
class TZWTreeView;
class TZWThread;

namespace db {
class DataSet;
}

// The lists of an archive its four buttons open.
enum class ArchiveListButton { Details, Documents, Pictures, Lendings };

// What a move did: the archives moved, and by their numbers those refused because the number
// is taken in the new type's numbering scope or whose statement failed.
struct ArchiveMoves {
    int Moved = 0; // committed
    QStringList Refused;
    QStringList Failed;
    int Left = 0;         // not moved: stopped, or undone with a chunk that could not commit
    QString StorageError; // what ended the batch, when the database refused it
};

// Whether another archive than recordId holds the number within the scope the numbering
// setting (0 to 3) gives the type: the whole table (0), the first-level type (1), the type (2),
// never (3).
bool ArchiveNumberTaken(const QString& number, const QString& recordId, const QString& typeId, int setting);

class TArchiveForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TArchiveForm(QWidget* owner = nullptr);
    ~TArchiveForm() override;

    TZWTreeView* ZWTreeView;
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    QWidget* PanelShow;
    TZWNDBGrid* DBGrid1;
    QWidget* Panel3;
    QWidget* Panel5;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    TFindFormDialog* FindFormDialog;
    TZWQuery* QyFieldName;
    db::DataSet* QyArchiveType;
    std::unique_ptr<TZWThread> ZWThread;

    // The reminder's pre-filter for the first show only; set by the opener before showing.
    QString PresetCaption;
    QString PresetWhere;
    bool UsePreset = false;

    QString CurrentTypeCode = QStringLiteral("G001");
    QString CurrentTypeName;
    bool AutoNumbering = false;

    records::RecordList& List() { return *list_; }
    // The dialogs of the moves and batches; a test answers them directly.
    std::function<bool(QString& typeId, QString& typeName)> PickType;
    // 1 batch move, 2 batch delete, 0 nothing.
    std::function<int()> AskBatch;
    // 1 the layout designer, 2 the reminder field, 0 nothing.
    std::function<int()> AskSettings;
    // Created on first use and kept, so the picker keeps its tree between uses.
    TSelectArchivesTypeForm* TypePicker();
    // The subtree condition of the chosen node (empty for the root).
    QString TypeCondition() const;

    void FormCreate() override;
    void FormShow() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_printClick() override;
    void Button_OtherClick() override;
    // Moves the archives to the type, each checked in the new type's numbering scope; the
    // moved rows of the list take the type without being written again.
    ArchiveMoves MoveArchives(const QStringList& recordIds, const QString& typeId);
    void DBGrid1DblClick();
    void DSStateChange();
    void Panel3Resize();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);
    void SpeedButtonClick(ArchiveListButton button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TreeListFrame frame() const;
    void layoutPanels();
    void openCard(records::CardMode mode);
    void openList(ArchiveListButton button);
    void editLayout();
    void batchMove();
    void batchDelete();
    void reportMoves(const ArchiveMoves& moves);

    std::unique_ptr<records::RecordList> list_;
    TSelectArchivesTypeForm* typePicker_ = nullptr;
};

// Stand-ins a test puts in place of the archive card and of an archive's lists; while empty
// the window opens its own.
std::function<void(TArchiveForm&, records::CardMode)>& ArchiveCardOpener();
std::function<void(TArchiveForm&, ArchiveListButton)>& ArchiveListOpener();

// Makes the archive window; the preset, when on, filters its first show instead of the find.
TArchiveForm* OpenArchiveForm(QWidget* owner, const QString& presetCaption, const QString& presetWhere, bool usePreset);
