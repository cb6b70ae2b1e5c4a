// The folder chooser component.
#include "OpenDirDialogUnit.h"

#include <QFileInfo>
#include <QFont>
#include <QLineEdit>

#include "framework/data/OpenDirFormUnit.h"

// Wraps one chooser window that lives as long as the component, so its folder carries over between
// showings, while Execute sets caption and font anew.
TOpenDirDialog::TOpenDirDialog() : form_(std::make_unique<TDirOpenForm>()) {}

// Defined here because unique_ptr needs the complete TDirOpenForm to delete it.
TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute()
{
    form_->setWindowTitle(DialogType == TDialogType::Open ? QStringLiteral("选择要保存的目录") : QStringLiteral("选择要存放的目录"));
    form_->setFont(Language == TLanguage::GB ? QFont(QStringLiteral("宋体"), 9) : QFont(QStringLiteral("新細明體"), 11));
    if (!InitialDir.isEmpty() && QFileInfo(InitialDir).isDir())
        form_->SetDirectory(InitialDir);
    return form_->exec() == QDialog::Accepted;
}

QString TOpenDirDialog::GetDirectory() const
{
    // A root such as "/" already ends in the slash and gets no second one.
    QString folder = form_->Edit1->text().trimmed();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
