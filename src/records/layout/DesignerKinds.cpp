// The layout designers.
#include "DesignerKinds.h"

#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Functions, not constants: the descriptors may be built while other files are initialised.
QString edit() { return u"ZWDBEdit_"_s; }
QString combo() { return u"ZWDBComboEdit_"_s; }


DesignerKind makeArchiveDesigner()
{
    DesignerKind kind;
    kind.Name = u"TSetArchiveFieldForm"_s;
    kind.Caption = u"字段设置窗口"_s;
    kind.ClientSize = {809, 210};
    kind.Catalogue = &ArchiveCatalogue();
    SlotGeometry& g = kind.Geometry;
    g.Lefts = {63, 264, 466, 668};
    g.NoteTop = 109;
    kind.ButtonLefts = {0, 196, 398, 600};
    kind.ButtonWidths = {65, 70, 70, 70};
    kind.NoteButton = {0, 110, 65, 20};
    const QStringList texts = numbered(u"TEXT_FIELD"_s, 12);
    kind.Placers = {
        {PlacerRole::Date, {u"D"_s}, numbered(u"DATE_FIELD"_s, 4), combo(), {}, 3, 20},
        {PlacerRole::PickList, {u"DT"_s}, texts, combo(), edit(), 3, 20},
        {PlacerRole::Text, {u"T"_s}, texts, edit(), combo(), 3, 20},
        // The name moves only from slot 3 on; the note goes to the note line whatever its slot.
        {PlacerRole::Text, {u"T"_s}, {u"ARCHIVE_NAME"_s, u"TEXT_NOTE"_s}, edit(), {}, 3, 20},
        {PlacerRole::Number, {u"T"_s}, numbered(u"NUMBER_FIELD"_s, 6), edit(), {}, 3, 20},
    };
    kind.NoteColumn = u"TEXT_NOTE"_s;
    kind.NoteTabOrder = 22;
    kind.CaptionOnly = {u"ARCHIVE_ID"_s, u"ARCHIVE_NAME"_s};
    kind.Presets = {
        {1, u"ARCHIVE_ID"_s, u"档案编号"_s, u"String"_s, u"T"_s, 30, 20},
        {2, u"ARCHIVE_NAME"_s, u"档案名称"_s, u"String"_s, u"T"_s, 180, 80},
        {21, u"TEXT_NOTE"_s, u"档案备注"_s, u"String"_s, u"T"_s, 160, 80},
    };
    kind.Hint = u"备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符"_s;
    return kind;
}

} // namespace

const DesignerKind& ArchiveDesigner()
{
    static const DesignerKind kind = makeArchiveDesigner();
    return kind;
}

std::vector<const DesignerKind*> AllDesignerKinds() { return {&ArchiveDesigner()}; }

} // namespace records
