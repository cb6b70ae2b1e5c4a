// TDirOpenForm: the folder chooser window. A drive list (the file system roots), the folder
// list of the current folder (its path from the root down, then its subfolders), an up
// button, and the chosen folder shown read-only below.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

class TDirOpenForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* DriveComboBox1;
    QToolButton* SpeedButton1;
    QListWidget* DirectoryListBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* button_ok;
    QPushButton* button_close;

    // The folder the list shows; its path lines and subfolders are read anew.
    QString Directory() const { return directory_; }
    void SetDirectory(const QString& path);

    void button_okClick();
    void SpeedButton1Click();

protected:
    void FormShow() override;

private:
    void ShowSelectedPath();
    void OpenLine(QListWidgetItem* item);
    void DriveChanged(int index);

    QString directory_;
};
