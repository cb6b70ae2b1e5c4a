// TQueryArchiveDetailForm, the detail title + "查询窗口": the details of every archive, joined to
// their archive, narrowed by the find and by the archive-type subtree chosen in the tree on the
// left, in the chosen order. It only reads: from the current detail it shows its archive on the
// read-only card and the detail's documents and pictures, and it prints the list.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "archives/TreeListFrame.h"
#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/RecordList.h"

class QPushButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TZW3DLabel;
class TZWNDBGrid;
class TZWTreeView;

class TQueryArchiveDetailForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TQueryArchiveDetailForm(QWidget* owner = nullptr);

    TZWTreeView* ZWTreeView;
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    TZWNDBGrid* DBGrid1;
    QWidget* Panel3;
    QWidget* Panel5;
    QPushButton* SpeedButton1; // "档案资料"
    QPushButton* SpeedButton2; // "电子文档资料"
    QPushButton* SpeedButton3; // "图片资料"
    TFindFormDialog* FindFormDialog;
    TZWQuery* QyFieldName;

    QString SelectedTypeCode = QStringLiteral("G001");
    QString SelectedTypeName;

    records::RecordList& List() { return *list_; }

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_printClick() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);
    void Panel3Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TreeListFrame frame() const;
    void layoutPanels();
    void showAttachments(QPushButton* button, bool pictures);

    std::unique_ptr<records::RecordList> list_;
};

// Opens the current detail's documents (pictures off) or pictures read-only; while empty the
// window says that list is not part of the program.
std::function<void(TQueryArchiveDetailForm&, bool pictures)>& QueryDetailAttachmentsOpener();

TQueryArchiveDetailForm* OpenQueryArchiveDetailForm(QWidget* owner);
