// What the two student cards share around their slots: the title bar with the class name over
// the slot panel, the photo frame beside the slots, the button bar below; the title and photo
// of the row shown, and which of the two sex controls stands in front.
#pragma once

#include <QString>

class QLabel;
class TZW3DLabel;

namespace db {
class DataSet;
}

namespace records {
class RecordCardForm;
}

struct StudentCardFrame {
    TZW3DLabel* Title; // Label2400
    QLabel* Image;     // the photo, in its white box
};

// Sizes the card to 950 × 338: the title bar of 32 pixels, the slot panel of 234 with the photo
// frame at its right, the button bar of 72 with print and OK hidden.
StudentCardFrame FrameStudentCard(records::RecordCardForm& card);

// The row's class name, else the fallback, centred over the card.
void ShowStudentTitle(TZW3DLabel* title, const db::DataSet* row, const QString& fallback);

// The photo of the current row. The box is cleared first, so a row whose photo cannot be shown
// never shows the one shown before; missing and broken files are told.
void ShowStudentPhoto(QLabel* image, const db::DataSet* row);

// While the row is edited the sex is chosen from its drop-down; otherwise its text is in front.
void RaiseStudentSex(records::RecordCardForm& card, bool editing);

// The text of a field of the current row; empty without an open row or such a field.
QString StudentField(const db::DataSet* row, const QString& name);
