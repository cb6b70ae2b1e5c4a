// The descriptors of the slot layouts: the geometry of a slot grid, the placers that put a
// definition row's control on a slot, and one record per kind of card and of layout designer.
// Every difference between two cards is a cell of these records.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace records {

struct FieldCatalogue;
struct SlotPlan;
struct CardKind;

// The caption of a slot that no definition holds.
inline const QString UndefinedCaption = QStringLiteral("未定义");

// The order in which the placers are tried; the first that takes a row places it.
enum class PlacerRole { Date, PickList, Text, Number };

struct SlotPlacerSpec {
    SlotPlacerSpec(PlacerRole role, QStringList kinds, QStringList columns, QString controlPrefix, QString twinPrefix,
                   int first, int last, bool records = false)
        : Role(role), Kinds(std::move(kinds)), Columns(std::move(columns)), ControlPrefix(std::move(controlPrefix)),
          TwinPrefix(std::move(twinPrefix)), FirstSlot(first), LastSlot(last), Records(records)
    {
    }

    PlacerRole Role;
    QStringList Kinds;     // compared exactly: "D"; "DT"; "T"; "T" and "B"
    QStringList Columns;
    QString ControlPrefix; // the control placed is ControlPrefix + column
    QString TwinPrefix;    // the column's other control, parked; empty when there is none
    int FirstSlot = 0;     // the slots it moves a control onto, compared as exact whole numbers
    int LastSlot = 0;
    bool Records = false;  // its controls go into SlotControls and may widen
    QString ControlDrops;  // the part of the column name the controls' names leave out

    QString control(const QString& column) const { return ControlPrefix + column.mid(dropped(column)); }
    QString twin(const QString& column) const
    {
        return TwinPrefix.isEmpty() ? QString() : TwinPrefix + column.mid(dropped(column));
    }

private:
    qsizetype dropped(const QString& column) const
    {
        return column.startsWith(ControlDrops) ? ControlDrops.size() : 0;
    }
};

// Slot n below the last lies in grid column (n − 1) mod 4 and row (n − 1) div 4; the last slot
// is the note line.
struct SlotGeometry {
    int SlotCount = 21;
    std::array<int, 4> Lefts{63, 264, 465, 666};
    int FirstTop = 10;
    int Pitch = 20;
    int ControlWidth = 135;
    int LabelOffset = 4;     // a row's labels stand this much below its controls
    int NoteLeft = 63;
    int NoteTop = 110;
    int NoteLabelOffset = 4; // the note label below the note edit once the line has moved
    int ParkedTop = 1000;    // where a column's unused twin goes

    int column(int slot) const { return (slot - 1) % 4; }
    int row(int slot) const { return (slot - 1) / 4; }
    int lastRow() const { return (SlotCount - 2) / 4; }
    int rowTop(int row) const { return FirstTop + Pitch * row; }
    int left(int slot) const { return Lefts[size_t(column(slot))]; }
    int top(int slot) const { return slot == SlotCount ? NoteTop : rowTop(row(slot)); }
    // Where the label of a slot stands in the form design.
    int labelTop(int slot) const { return top(slot) + LabelOffset; }
    // The width of a control spanning its own slot and k empty ones to its right.
    int spanWidth(int k) const { return ControlWidth + (Lefts[1] - Lefts[0]) * k; }
};

// A column that the loader binds by name whatever its FIELD_ORDER says.
struct FixedSlot {
    int Slot;           // 1, 2, or the note line
    QString Column;
    QString Control;
    int TabOrder;
    int WidenLimit = 0; // the widest it may grow over empty slots; 0: never
};

// What a card shows when its layout has no rows.
struct FallbackSlot {
    int Slot;
    QString Caption;
    QString Column;
    QString Control;
    int TabOrder;
};

// The card's client area from top to bottom: header, slot panel, button panel, all of one width.
// A zero width: the card's own unit frames it.
struct CardFrame {
    int Width = 0;
    int HeaderHeight = 0;
    int SlotHeight = 0;
    int ButtonHeight = 0;

    int height() const { return HeaderHeight + SlotHeight + ButtonHeight; }
};

// A step only one kind has, run on the plan after the labels are hidden and the controls
// widened, in place of the note rule.
using NoteHook = void (*)(SlotPlan& plan, const CardKind& kind);
// The program-wide caption of a column, as its list window last stored it from the layout.
using ColumnCaption = QString (*)(const QString& column);

struct CardKind {
    QString Name;
    const FieldCatalogue* Catalogue = nullptr;
    SlotGeometry Geometry;
    std::vector<FixedSlot> Fixed;
    std::vector<FallbackSlot> Fallback;    // empty: nothing is placed
    std::vector<SlotPlacerSpec> Placers;
    int FirstHiddenLabel = 2;   // labels from this slot to the note line are hidden when undefined
    int FirstWideningSlot = 1;  // recorded controls on lower slots never widen
    bool RecordsNote = false;   // the note edit takes the last SlotControls entry
    QString OverlayControl;     // laid over OverlayUnder, bound like it, in front
    QString OverlayUnder;
    int PanelHeightBase = 0;    // > 0: panel height = base + Top of the lowest visible label
    NoteHook MoveNoteLine = nullptr; // replaces the note rule
    int ShowTop = 0;            // the window's Top when shown; 0 keeps its place
    CardFrame Frame;
    QStringList Required;       // columns a save refuses to leave empty, tested in this order
    QStringList CopyExcluded;   // columns a copy of a record never takes from its source
    ColumnCaption ListCaption = nullptr; // titles a value list, read at the pick; none: the slot's caption

    const FixedSlot* fixedColumn(const QString& column) const;
    const FixedSlot* fixedSlot(int slot) const;
};

// The dialog's preset for a fixed slot whose definition is missing.
struct SlotPreset {
    int Slot;
    QString Column;
    QString Caption;
    QString FieldType;
    QString Kind;
    int FieldWidth;
    int DisplayWidth;
};

struct DesignerKind {
    QString Name;
    QString Caption;
    QSize ClientSize;
    const FieldCatalogue* Catalogue = nullptr;
    SlotGeometry Geometry;          // of the preview controls
    bool RaisePlaced = true;        // a placed preview comes to the front
    QString ButtonPrefix = QStringLiteral("SpeedButton");
    std::array<int, 4> ButtonLefts{};
    std::array<int, 4> ButtonWidths{};
    int ButtonHeight = 20;
    QRect NoteButton;
    std::vector<SlotPlacerSpec> Placers;
    QStringList CaptionOnly;        // fixed columns whose caption goes onto their button, no preview moves
    QString NoteColumn;             // its preview goes onto the note line, whatever its slot and kind
    QString NoteControl;
    int NoteTabOrder = -1;          // -1 keeps the form's
    std::vector<std::pair<int, QString>> FormCaptions;  // buttons the form captions otherwise than "未定义"
    std::vector<std::pair<int, QString>> EmptyCaptions; // what an empty layout shows
    std::vector<SlotPreset> Presets;
    std::vector<int> DisabledButtons;
    QString Hint;                   // the red line under the slots
    // The frames: a minimise box on the designer and on its slot dialog; the slot dialog with
    // caption, choice and mode side by side under their labels (369 × 149), its choice list
    // dropping down as the user types.
    bool MinimiseBox = false;
    bool OneRowSlotDialog = false;

    QRect buttonRect(int slot) const;
};

} // namespace records
