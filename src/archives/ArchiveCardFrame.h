// What the two archive cards share around their slots: the header line with the archive-type
// path above the slot panel, and the button panel below it.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;

namespace records {
class RecordCardForm;
}

// Frames the card as its kind says, the header panel on top; the header label Label24.
QLabel* FrameArchiveCard(records::RecordCardForm& card);

// The header shows the type's path (empty when the type is not found), centred over the card.
void ShowArchiveTypePath(QLabel* header, const QString& archiveTypeId);

// Hides print and OK and sets the base buttons in one row from left, 76 pixels apart.
void PlaceArchiveCardButtons(records::RecordCardForm& card, int left);

// A copy is a new record: its creation and edit stamps are its own, not its source's.
inline const QStringList ArchiveStampColumns = {QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                                                QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")};
