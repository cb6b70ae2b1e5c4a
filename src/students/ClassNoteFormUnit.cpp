// The class note.
#include "students/ClassNoteFormUnit.h"

#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"

using namespace Qt::StringLiterals;

// Adds two buttons to the note form's panel, each opening a list through a callback that the
// form's opener supplies. Both clicks pass through openClassList, which warns instead of opening
// when the owner data set has no current class row.
TClassNoteForm::TClassNoteForm(QWidget* owner) : MemoNoteForm(records::ClassNote(), owner)
{
    setObjectName(u"ClassNoteForm"_s);
    SpeedButton6 = ui::placed<QPushButton>(Panel2, "SpeedButton6", {4, 35, 110, 25});
    SpeedButton6->setText(u"班级电子文档"_s);
    SpeedButton5 = ui::placed<QPushButton>(Panel2, "SpeedButton5", {118, 35, 110, 25});
    SpeedButton5->setText(u"班级图片资料"_s);
    ui::connectGuarded(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    ui::connectGuarded(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
}

// Gives an empty text when the owner data set is null, closed or without rows, so the field is
// read only from an existing row.
QString TClassNoteForm::OwnerTitle() const
{
    return OwnerDataSet && OwnerDataSet->Active() && !OwnerDataSet->IsEmpty()
               ? OwnerDataSet->FieldByName(u"CLASS_NAME"_s)->AsString()
               : QString();
}

void TClassNoteForm::SpeedButton6Click()
{
    openClassList(SpeedButton6, u"没有班级记录,不能有班级电子文档"_s, OpenClassDocuments);
}

void TClassNoteForm::SpeedButton5Click()
{
    openClassList(SpeedButton5, u"没有班级记录,不能有班级图片资料"_s, OpenClassPictures);
}

// The callback is read at click time, so it may be assigned after construction.
void TClassNoteForm::openClassList(QPushButton* button, const QString& noOwner, const std::function<void()>& open)
{
    // The null test must come first, since the other two dereference the pointer.
    if (!OwnerDataSet || !OwnerDataSet->Active() || OwnerDataSet->IsEmpty()) {
        ShowWarningBox(noOwner);
        return;
    }
    // With no callback set the click does nothing; calling an empty std::function would throw
    // std::bad_function_call.
    if (open)
        ui::whileDisabled(button, open);
}
