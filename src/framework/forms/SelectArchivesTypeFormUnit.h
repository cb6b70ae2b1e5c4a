// TSelectArchivesTypeForm: the archive-type picker. The tree reads the children of a node
// when it is first expanded; the root stands for the whole tree and cannot be chosen. The
// window is made once by its caller and shown again for every pick, keeping the expanded
// nodes and the last choice.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSelectArchivesTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectArchivesTypeForm(QWidget* parent = nullptr);

    QString ChosenTypeId;
    QString ChosenTypeName;
    QString ChildOrderBy;

    QTreeWidget* ZWTreeView; // the plain tree until the code tree takes its place
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void ZWTreeViewChange();

    // The deepest level whose expanding still asks whether the new children have children of
    // their own; the nodes below it show no expand button.
    static constexpr int DeepestCountedLevel = 3;

private:
    bool HasChildren(const QString& code) const;
};
