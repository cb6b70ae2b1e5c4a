// The frame of the archive cards.
#include "ArchiveCardFrame.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Placed.h"
#include "records/cards/RecordCardForm.h"

namespace {

const int HeaderLeft = 8;
const int HeaderWidth = 777;
const int ButtonStep = 76;
const int ButtonTop = 36;

} // namespace

// ApplyFrame must run first, as the label is placed on the panel it returns. The caller passes the
// returned label to ShowArchiveTypePath.
QLabel* FrameArchiveCard(records::RecordCardForm& card)
{
    const records::CardFrame& frame = card.Kind().Frame;
    QWidget* header = card.ApplyFrame("Panel3");
    // HeaderLeft is also the top offset, so it comes off the height: a HeaderHeight of 60 gives a
    // label from 8 to 60.
    auto* label = ui::placed<QLabel>(header, "Label24",
                                     {HeaderLeft, HeaderLeft, HeaderWidth, frame.HeaderHeight - HeaderLeft});
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The type's path in red bold KaiTi, 14 pixels.
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(14);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

void ShowArchiveTypePath(QLabel* header, const QString& archiveTypeId)
{
    // An empty id clears the text without looking up a path.
    header->setText(archiveTypeId.isEmpty() ? QString() : GetArchiveTypePath(archiveTypeId));
    header->resize(HeaderWidth, header->height());
}

// Lays ten buttons in one row from left, each 72 wide with a gap of 4. With left 10 they start at
// 10, 86 and so on to 694, and the row ends at 766.
void PlaceArchiveCardButtons(records::RecordCardForm& card, int left)
{
    // These two get no place in the row, so they are hidden.
    card.Button_Print->hide();
    card.button_Ok->hide();
    for (QPushButton* button : {card.Button_add, card.button_edit, card.button_delete, card.button_save,
                                card.button_cancel, card.button1_first, card.button1_prior, card.button1_next,
                                card.button1_last, card.button_close}) {
        button->setGeometry(left, ButtonTop, ButtonStep - 4, 25);
        left += ButtonStep;
    }
}
