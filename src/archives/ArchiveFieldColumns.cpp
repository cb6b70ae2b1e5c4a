// The archive layout's columns and the designer's slot grid.
#include "ArchiveFieldColumns.h"

namespace {

QStringList numbered(const QString& stem, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << stem + QString::number(n);
    return names;
}

std::vector<ArchiveFieldColumn> makeColumns()
{
    std::vector<ArchiveFieldColumn> columns;
    const struct {
        const char* stem;
        const char* choice;
        int count;
        const char* type;
        int width, displayWidth;
        const char* kind;
    } groups[] = {
        {"TEXT_FIELD", "字符字段", 12, "String", 50, 20, "T"},
        {"DATE_FIELD", "日期字段", 4, "Date", 0, 10, "D"},
        {"NUMBER_FIELD", "数据字段", 6, "Float", 0, 10, "T"},
    };
    for (const auto& group : groups)
        for (int n = 1; n <= group.count; ++n)
            columns.push_back({QString::number(n) + QString::fromUtf8(group.choice),
                               QLatin1String(group.stem) + QString::number(n), QLatin1String(group.type), group.width,
                               group.displayWidth, QLatin1String(group.kind)});
    columns.push_back({QStringLiteral("编号字段"), ArchiveIdColumn, QStringLiteral("String"), 30, 10, QStringLiteral("T")});
    columns.push_back({QStringLiteral("名称字段"), ArchiveNameColumn, QStringLiteral("String"), 180, 60, QStringLiteral("T")});
    columns.push_back({QStringLiteral("备注字段"), ArchiveNoteColumn, QStringLiteral("String"), 255, 80, QStringLiteral("T")});
    return columns;
}

CardLayout makeDesignerLayout()
{
    CardLayout layout;
    SlotGeometry& g = layout.Geometry;
    g.SlotCount = ArchiveSlotCount;
    g.ControlLefts = {63, 264, 466, 668};
    g.FirstTop = 10;
    g.RowPitch = 20;
    g.ControlWidth = 135;
    g.RaisePlaced = true;
    g.NoteLeft = 63;
    g.NoteTop = 109;
    g.NoteTabOrder = 22;
    g.CaptionPrefix = QStringLiteral("SpeedButton");
    g.CaptionLefts = {0, 196, 398, 600};
    g.CaptionWidths = {65, 70, 70, 70};
    g.CaptionHeight = 20;
    g.NoteCaption = {0, 110, 65, 20};
    const QString combo = QStringLiteral("ZWDBComboEdit_");
    const QString edit = QStringLiteral("ZWDBEdit_");
    const QStringList texts = numbered(QStringLiteral("TEXT_FIELD"), 12);
    layout.Placers = {
        {QStringLiteral("D"), numbered(QStringLiteral("DATE_FIELD"), 4), combo, {}, 3, 20},
        {QStringLiteral("DT"), texts, combo, edit, 3, 20},
        {QStringLiteral("T"), texts + QStringList{ArchiveNameColumn, ArchiveNoteColumn}, edit, combo, 3, 20},
        {QStringLiteral("T"), numbered(QStringLiteral("NUMBER_FIELD"), 6), edit, {}, 3, 20},
    };
    layout.NoteColumn = ArchiveNoteColumn;
    return layout;
}

} // namespace

const std::vector<ArchiveFieldColumn>& ArchiveFieldColumns()
{
    static const std::vector<ArchiveFieldColumn> columns = makeColumns();
    return columns;
}

const ArchiveFieldColumn* FindArchiveFieldColumn(const QString& fieldName)
{
    for (const ArchiveFieldColumn& column : ArchiveFieldColumns())
        if (column.FieldName == fieldName)
            return &column;
    return nullptr;
}

const CardLayout& ArchiveDesignerLayout()
{
    static const CardLayout layout = makeDesignerLayout();
    return layout;
}
