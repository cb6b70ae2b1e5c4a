// The frame of the student cards.
#include "StudentCardFrame.h"

#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWPanelUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Placed.h"
#include "records/attachments/CardPhoto.h"
#include "records/cards/RecordCardForm.h"

using namespace Qt::StringLiterals;

namespace {

// Sets up the fixed frame of a student card and refreshes what changes in it with the row.
// FrameStudentCard comes first and returns the title and photo labels that ShowStudentTitle and
// ShowStudentPhoto take; the row is passed in on each call, so nothing about it is kept here.
const int Width = 950;
const int Height = 338;
const int TitleHeight = 32;
const int SlotHeight = 234;
const int TitleWidth = 940;
const QColor TitleFace(0x46, 0xC2, 0xFF);

} // namespace

StudentCardFrame FrameStudentCard(records::RecordCardForm& card)
{
    card.setFixedSize(Width, Height);
    auto* bar = ui::placed<QWidget>(&card, "Panel4", {0, 0, Width, TitleHeight});
    auto* face = ui::placed<TZWPanel>(bar, "ZWPanel1", {0, 0, Width, TitleHeight});
    face->SetFaceColor(TitleFace);
    face->SetColor(TitleFace);
    face->SetShadowColor(TitleFace);
    face->SetBorderLine(blNone);
    auto* title = ui::placed<TZW3DLabel>(face, "Label2400", {3, 7, TitleWidth, TitleHeight - 7});
    title->SetAutoSize(false);
    title->SetTransparent(true);
    title->SetDrawType(dtLightInsert);
    QFont font(u"楷体_GB2312"_s);
    font.setPixelSize(16);
    title->setFont(font);
    title->SetCaption(u"查找条件："_s);
    card.Panel1->setGeometry(0, TitleHeight, Width, SlotHeight);
    // The button bar gets what the other two leave: it starts at 32 + 234 = 266 and is 338 - 266 =
    // 72 high.
    card.Panel2->setGeometry(0, TitleHeight + SlotHeight, Width, Height - TitleHeight - SlotHeight);
    QLabel* image = records::PlacePhotoFrame(card.Panel1, {{"Panel6", {11, 12, 124, 147}}, {"Panel8", {4, 6, 115, 134}}});
    card.Button_Print->hide();
    card.button_Ok->hide();
    card.button_Ok->setText(u"审核[F3]"_s);
    return {title, image};
}

QString StudentField(const db::DataSet* row, const QString& name)
{
    // The null test has to stand first, as the later two read through the pointer.
    if (!row || !row->Active() || row->IsEmpty())
        return {};
    const db::Field* field = row->FindField(name);
    return field ? field->AsString() : QString();
}

void ShowStudentTitle(TZW3DLabel* title, const db::DataSet* row, const QString& fallback)
{
    const QString className = StudentField(row, u"CLASS_NAME"_s);
    title->SetCaption(className.isEmpty() ? fallback : className);
    // Back to the full 940, since the centring works within the label's own width.
    title->resize(TitleWidth, title->height());
    title->SetAlignment(taCenter);
}

void ShowStudentPhoto(QLabel* image, const db::DataSet* row) { records::ShowRowPhoto(records::StudentPhoto(), image, row); }

void RaiseStudentSex(records::RecordCardForm& card, bool editing)
{
    const QString name = editing ? u"ZWDBComboBox_STUDENTS_SEX"_s : u"ZWDBEdit_STUDENTS_SEX"_s;
    // The sex control is looked up by object name in Panel1; without the named one the stacking
    // stays as it is.
    if (QWidget* control = card.Panel1->findChild<QWidget*>(name))
        control->raise();
}
