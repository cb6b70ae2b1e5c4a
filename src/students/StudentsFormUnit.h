// TStudentsForm, "学生资料录入编辑窗口": the year-class tree on the left, the students of the
// chosen node's subtree on the right, laid out by the chosen school year's student layout;
// adds and edits students on the card, moves, copies and deletes them in batches, verifies and
// prints them, keeps the tree and opens the class and student notes. The list machinery is
// its records::RecordList.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "framework/data/ZWRightsUnit.h"
#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/PrintBuffer.h"
#include "records/lists/RecordList.h"
#include "students/StudentBatch.h"

class QMenu;
class QAction;
class QPushButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TSelectEmployeeForm;
class TSelectYearClassForm;
class TZW3DLabel;
class TZWNDBGrid;
class TZWThread;
class TZWTreeView;

namespace db {
class DataSet;
}

class TStudentsForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TStudentsForm(QWidget* owner = nullptr);
    ~TStudentsForm() override;

    TZWTreeView* ZWTreeView;
    QPushButton* SpeedButton8; // 学年班级录入编辑
    QMenu* PopupMenu1;
    QAction *MenuItem1, *MenuItem2, *MenuItem3;
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    QWidget* PanelShow;
    TZWNDBGrid* DBGrid1;
    QWidget *Panel6, *Panel7;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton9;
    TFindFormDialog* FindFormDialog;
    TZWQuery* QyFieldName;
    db::DataSet* QyYearClass;
    db::DataSet* QyPrint; // the registration card's one-row buffer
    std::unique_ptr<TZWThread> ZWThread;

    QString SelectedNodeId = QStringLiteral("G001");
    QString SelectedNodeName = QStringLiteral("学年班级");
    QString SchoolYearId = QStringLiteral("G001");
    QString SelectedClassName;
    bool AutoStudentId = false;
    TProgramRights YearClassRights;

    records::RecordList& List() { return *list_; }

    // The dialogs; a test answers them directly.
    std::function<std::optional<std::pair<QString, QString>>()> AskSchoolYear;
    std::function<int()> AskBatch;                       // 1–5, 0 nothing
    std::function<std::optional<QString>()> PickClass;   // a class code
    // The students to copy (all listed, or the current one) from a class the user picks.
    std::function<std::optional<QStringList>(bool all, const QString& caption)> PickCopySource;
    // The state chosen for the current row (or, with all, every row); nothing when cancelled.
    std::function<std::optional<std::pair<QString, bool>>(const QString& current)> AskVerify;
    std::function<int()> AskPrint;                       // 1 list, 2 registration card
    // Shows the print window (a test prints from it).
    std::function<void(TSelectPrintTableForm&)> ShowPrint;

    void FormCreate() override;
    void FormShow() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_checkClick() override;
    void button_printClick() override;
    void Button_OtherClick() override;
    void DBGrid1DblClick();
    void DSStateChange();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void SpeedButton2Click();
    void SpeedButton7Click();
    // Fills the print buffer from the current student (note and photo); false without rows or
    // when the photo cannot be read.
    bool FillRegistrationRow();
    // The registration print list: the list's master fields, the note and the photo.
    TPrintFieldsArray RegistrationPrintFields() const;
    // The layout of the school year: seeded once, the fields arranged, the lists built.
    void LoadLayout();
    // Reports a batch once: its failures, or its done text.
    void ReportBatch(const StudentBatchOutcome& outcome, const QString& doneText);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A double click anywhere in the grid, on a row or on none (an empty list), opens the card.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The windows the tool bar and the buttons under the grid open.
    void OpenCard(records::CardMode mode);
    void OpenDesigner();
    void OpenExcelImport();
    void OpenTeachingTeachers();
    void OpenStudentPictures();
    void OpenStudentDocuments();
    void OpenScores();

    bool treeHasOnlyRoot() const;
    bool requireClass();
    bool refuseEmpty(const QString& message);
    void prepareInsert();
    void batchMove(bool all);
    void batchCopy(bool all, const QString& caption);
    void batchDelete();
    StudentBatchOutcome runWithProgress(const QString& caption, int rows,
                                        const std::function<StudentBatchOutcome(const StudentProgress&)>& run);
    void layoutPanels();
    void showYearClassDialog(bool edit);
    // The class names of the list after the tree changed.
    void reopenYearClasses();
    bool yearClassRight();
    QTreeWidgetItem* currentNode() const;
    int currentLevel() const;

    std::unique_ptr<records::RecordList> list_;
    std::unique_ptr<records::PrintBuffer> printBuffer_;
    TSelectYearClassForm* classPicker_ = nullptr;
    std::unique_ptr<TSelectEmployeeForm> teacherPicker_; // made on first use, kept between uses
};

// Run at the end of the window's construction, before it is shown: a test answers its dialogs.
std::function<void(TStudentsForm&)>& StudentsFormSetUp();

// How "学生考试成绩" opens the current student's scores; set by the score windows' library.
std::function<void(TStudentsForm&)>& StudentScoresOpener();

// Makes the students window.
TStudentsForm* OpenStudentsForm(QWidget* owner);
