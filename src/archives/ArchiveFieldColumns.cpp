// The archive layout's columns and the designer's slot grid, read from the record engine's
// descriptors until the designer itself runs on the engine.
#include "ArchiveFieldColumns.h"

#include "records/layout/Catalogues.h"
#include "records/layout/DesignerKinds.h"

namespace {

CardLayout makeDesignerLayout()
{
    const records::DesignerKind& designer = records::ArchiveDesigner();
    const records::SlotGeometry& from = designer.Geometry;
    CardLayout layout;
    SlotGeometry& g = layout.Geometry;
    g.SlotCount = from.SlotCount;
    g.ControlLefts = from.Lefts;
    g.FirstTop = from.FirstTop;
    g.RowPitch = from.Pitch;
    g.ControlWidth = from.ControlWidth;
    g.RaisePlaced = designer.RaisePlaced;
    g.NoteLeft = from.NoteLeft;
    g.NoteTop = from.NoteTop;
    g.NoteTabOrder = designer.NoteTabOrder;
    g.ParkedTop = from.ParkedTop;
    g.CaptionPrefix = designer.ButtonPrefix;
    g.CaptionLefts = designer.ButtonLefts;
    g.CaptionWidths = designer.ButtonWidths;
    g.CaptionHeight = designer.ButtonHeight;
    g.NoteCaption = designer.NoteButton;
    for (const records::SlotPlacerSpec& placer : designer.Placers)
        layout.Placers.push_back({placer.Kinds.value(0), placer.Columns, placer.ControlPrefix, placer.TwinPrefix,
                                  placer.FirstSlot, placer.LastSlot});
    // The card placer sends its note column to the note line through a placer of its own.
    layout.Placers.push_back({QStringLiteral("T"), {designer.NoteColumn}, designer.NoteControl.section(u'_', 0, 0) + u'_',
                              {}, 0, 0});
    layout.NoteColumn = designer.NoteColumn;
    return layout;
}

} // namespace

const std::vector<ArchiveFieldColumn>& ArchiveFieldColumns() { return records::ArchiveCatalogue().Columns; }

const ArchiveFieldColumn* FindArchiveFieldColumn(const QString& fieldName)
{
    return records::ArchiveCatalogue().find(fieldName);
}

const CardLayout& ArchiveDesignerLayout()
{
    static const CardLayout layout = makeDesignerLayout();
    return layout;
}
