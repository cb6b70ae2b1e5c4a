// TStudentsSubjectSumForm, "学生成绩统计查询窗口": the exam scores of a school year, grade or
// class chosen in the year-class tree, either record by record or averaged per class and
// term, narrowed by the find and ordered by the sort choice. It only reads: from the details
// it shows the student's card and, read-only, the record's documents and pictures; both views
// print and export.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/RecordList.h"
#include "scores/ScoreStatistics.h"

class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TSelectPrintTableForm;
class TZW3DLabel;
class TZWNDBGrid;
class TZWTreeView;

class TStudentsSubjectSumForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TStudentsSubjectSumForm(QWidget* owner = nullptr);

    TZWTreeView* ZWTreeView;
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    TZWNDBGrid* DBGrid1; // the class averages
    TZWNDBGrid* DBGrid2; // the details
    QWidget* Panel6;
    QPushButton* SpeedButton3; // "学生考试电子文档"
    QPushButton* SpeedButton2; // "学生考试电子图片"
    QPushButton* SpeedButton1; // "学生资料"
    QWidget* Panel5;
    QRadioButton* RadioButton3; // "学生考试成绩明细"
    QRadioButton* RadioButton4; // "学生考试成绩平均分统计"
    TZWQuery* QySum;
    TZWDataSource* DSSum;
    TZWQuery* QyStudentsField;
    TFindFormDialog* FindFormDialog;

    // The find, the node and each view's order.
    scores::ScoreStatements Statements;
    bool FirstQueryPending = true;
    scores::ScoreColumns Columns;

    // The chosen node's code; the root's with none chosen.
    QString SelectedNodeId() const { return Statements.Node(); }

    // The dialogs, answered directly by tests: the school year at opening (empty: cancelled),
    // the find, the column to order by (empty: none chosen).
    std::function<QString()> AskSchoolYear;
    std::function<records::FindChoice()> AskFind;
    std::function<QString(const QStringList& captions, const QStringList& fields)> AskSort;
    // Shows the prepared print window; by default modally.
    std::function<void(TSelectPrintTableForm&)> ShowPrint;

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_printClick() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void RadioButton3Click();
    void RadioButton4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void OpenScoreDetail();
    void OpenClassAverages();
    // The school year's layouts read (seeded when a real year has none) and the lists built.
    void BuildColumns();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFind(const records::FindChoice& choice);
    void chooseOrder(records::ListStatement& statement, bool details);
    void showView(bool details);
    void openView(bool details);
    void showAttachments(QPushButton* button, bool pictures);
    void layoutPanels();
    QString schoolYear() const;
};

TStudentsSubjectSumForm* OpenStudentsSubjectSumForm(QWidget* owner);
