// The score card.
#include "EditStudentsSubjectFormUnit.h"

#include <QLineEdit>
#include <QPushButton>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWPanelUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Field.h"
#include "platform/ui/Placed.h"
#include "records/layout/CardKinds.h"
#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the card for one exam-score record and adds a title strip, its own button row and a check
// on the term to the record card. The constructor stacks title, fields and buttons; once the
// layout has placed the fields, FormLaidOut fills in the title and, if the card is already
// editing, focuses the term. Adding and editing run the base action first and then move the focus
// the same way. Saving passes to the base only when a term is present.
const QString TermColumn = u"SUBJECT_YEAR_FIELD"_s;
const int Width = 839;
const int Height = 338;
const int TitleHeight = 32;
const int SlotHeight = 234;
const QColor TitleFace(0x46, 0xC2, 0xFF);

} // namespace

TEditStudentsSubjectForm::TEditStudentsSubjectForm(QWidget* owner)
    : RecordCardForm(records::EditStudentsSubjectCard(), owner)
{
    setObjectName(u"EditStudentsSubjectForm"_s);
    setWindowTitle(u"学生考试成绩录入编辑窗口"_s);
    setFixedSize(Width, Height);
    auto* bar = ui::placed<QWidget>(this, "Panel4", {0, 0, Width, TitleHeight});
    auto* face = ui::placed<TZWPanel>(bar, "ZWPanel1", {0, 0, Width, TitleHeight});
    face->SetFaceColor(TitleFace);
    face->SetColor(TitleFace);
    face->SetShadowColor(TitleFace);
    face->SetBorderLine(blNone);
    Label2400 = ui::placed<TZW3DLabel>(face, "Label2400", {5, 7, Width - 10, TitleHeight - 7});
    Label2400->SetAutoSize(false);
    Label2400->SetTransparent(true);
    Label2400->SetAlignment(taCenter);
    QFont font(u"楷体_GB2312"_s);
    font.setPixelSize(16);
    Label2400->setFont(font);
    Panel1->setGeometry(0, TitleHeight, Width, SlotHeight);
    // The buttons get what the title and the fields leave: 338 - 32 - 234 = 72.
    Panel2->setGeometry(0, TitleHeight + SlotHeight, Width, Height - TitleHeight - SlotHeight);
    // Ten buttons of 75 from 45 on end at 795, which nearly centres the row in the 839 wide card.
    int left = 45;
    for (QPushButton* button : {Button_add, button_edit, button_delete, button_save, button_cancel, button1_first,
                                button1_prior, button1_next, button1_last, button_close}) {
        button->setGeometry(left, 22, 75, 27);
        left += 75;
    }
    Button_Print->hide();
    // The hidden verify button keeps the card's OK on F3 while the card browses with the verify right.
    button_Ok->hide();
    button_Ok->setText(u"审核[F3]"_s);
    DS->ButtonCheck = button_Ok;
    keepKeyOf(button_Ok);
    // Within the constructor this call reaches this class's FormCreate, not an override in a class
    // derived from it.
    FormCreate();
}

void TEditStudentsSubjectForm::FormCreate()
{
    RecordCardForm::FormCreate();
    ZWChild->RestoreTop = 160;
}

void TEditStudentsSubjectForm::FormLaidOut()
{
    // The first two texts open their value lists by the button only; Enter moves on.
    for (const char* name : {"ZWDBComboEdit_SUBJECT_TEXT_FIELD1", "ZWDBComboEdit_SUBJECT_TEXT_FIELD2"})
        if (auto* text = findChild<TZWDBComboEdit*>(QString::fromLatin1(name)))
            text->OnSelect = [](bool& stay) { stay = false; };
    Label2400->SetCaption(StudentField(StudentDataSet, u"CLASS_NAME"_s) + u" "_s +
                          StudentField(StudentDataSet, u"STUDENTS_NAME"_s));
    if (editing())
        focusTerm();
}

// The layout places one of the two term controls at most.
void TEditStudentsSubjectForm::focusTerm()
{
    // The term control may be absent, hidden or disabled in the current layout or state; the focus
    // then stays where it is.
    if (QWidget* term = PlacedControl(TermColumn); term && term->isVisible() && term->isEnabled())
        term->setFocus();
}

void TEditStudentsSubjectForm::Button_addClick()
{
    RecordCardForm::Button_addClick();
    focusTerm();
}

void TEditStudentsSubjectForm::button_editClick()
{
    RecordCardForm::button_editClick();
    focusTerm();
}

// A term typed into the focused edit counts before the edit has written it into the row.
void TEditStudentsSubjectForm::button_saveClick()
{
    // Outside an edit there is nothing to save, so the click ends without a message.
    if (!EditDataSet || !editing())
        return;
    QString term = EditDataSet->FieldByName(TermColumn)->AsString();
    // With a line edit its text decides, even over a filled field: a term just cleared is refused,
    // and one just typed passes while the field is still empty. For another kind of control the
    // field's value stands.
    if (const auto* edit = qobject_cast<const QLineEdit*>(PlacedControl(TermColumn)))
        term = edit->text();
    // Blanks alone do not count as a term. Returning before the base is called leaves the card in
    // its edit, so the user can supply one.
    if (term.trimmed().isEmpty()) {
        ShowWarningBox(u"学期字段必须输入"_s);
        return;
    }
    TZWBasePopEditShowForm::button_saveClick();
}
