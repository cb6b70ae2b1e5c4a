// The slot grid of the record cards and the layout designers, read from one table of
// constants per kind of card: where slot n's control and caption lie, which control a
// layout row (column, kind, slot, caption) puts there, and which twin control is parked.
// Every card and designer hands its own CardLayout to the one CardPlacer.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QWidget;

// The caption of a slot that no definition holds.
inline const QString UndefinedCaption = QStringLiteral("未定义");

// Where the slots of one kind of card lie. Slot n below the last lies in grid column
// (n − 1) mod 4 and row (n − 1) div 4; the last slot is the note line.
struct SlotGeometry {
    int SlotCount = 21;
    std::array<int, 4> ControlLefts{};
    int FirstTop = 10;        // Top of row 0
    int RowPitch = 20;
    int ControlWidth = 0;     // the width a placed control takes; 0 keeps its own
    bool RaisePlaced = false; // a placed control is brought to the front
    int NoteLeft = 63;
    int NoteTop = 110;
    int NoteTabOrder = 21;
    int ParkedTop = 1000;     // where the twin that is not shown goes
    // Each slot's caption is the button or label named CaptionPrefix + slot number.
    QString CaptionPrefix;
    std::array<int, 4> CaptionLefts{};
    std::array<int, 4> CaptionWidths{};
    int CaptionTopOffset = 0; // caption Top = row's control Top + offset
    int CaptionHeight = 20;
    QRect NoteCaption;
};

// One placer: the kind of layout row it takes and its columns, the control it places
// (ControlPrefix + column) and the twin of the column it parks (TwinPrefix + column).
struct SlotPlacer {
    QString Kind;
    QStringList Columns;
    QString ControlPrefix;
    QString TwinPrefix;
    int FirstSlot = 0; // the slots it moves a control onto, compared as exact whole numbers
    int LastSlot = 0;
};

struct CardLayout {
    SlotGeometry Geometry;
    std::vector<SlotPlacer> Placers; // tried in order: the first that takes the row wins
    QString NoteColumn;              // goes to the note line whatever its slot
};

class CardPlacer {
public:
    // The form holds the controls and captions, found by their names.
    CardPlacer(QWidget* form, const CardLayout& layout);

    const CardLayout& Layout() const { return layout_; }

    // The control of the column that the first fitting placer returns, or nullptr when no
    // placer takes the kind and the column. The control moves onto the slot (and its caption
    // takes the text) only when the slot is one of its placer's; the note column goes to the
    // note line. The twin of the column, if any, is parked.
    QWidget* PlaceField(const QString& column, const QString& kind, double slot, const QString& caption) const;

    int GridColumn(int slot) const { return (slot - 1) % 4; }
    int GridRow(int slot) const { return (slot - 1) / 4; }
    QPoint ControlPosition(int slot) const;
    QRect CaptionRect(int slot) const;
    void PlaceOnSlot(QWidget* control, int slot) const;
    void PlaceOnNoteLine(QWidget* control) const;
    void Park(QWidget* control) const;
    // The caption widget of the slot (a button or label), nullptr when the form has none.
    QWidget* Caption(int slot) const;
    void SetCaption(int slot, const QString& caption) const;
    // Lays every slot caption at its design place with the caption UndefinedCaption.
    void ResetCaptions() const;

    // The tab order is a property of the control; the form's focus chain follows it.
    static int TabOrder(const QWidget* control);
    void SetTabOrder(QWidget* control, int order) const;

private:
    // The slot as a whole number in the placer's range, or 0.
    static int exactSlot(double slot, int first, int last);
    QWidget* control(const QString& name) const;
    void chainTabOrder() const;

    QWidget* form_;
    CardLayout layout_;
};
