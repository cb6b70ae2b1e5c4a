// The STATUS lock decision and its messages.
#include "framework/data/ZWQueryStatusUnit.h"

namespace {

// Message = head + status + tail without a master name, name + namedHead + status + namedTail with one.
struct LockText {
    StatusLockPoint point;
    // Tells which list made the decision, as the wording of a point can differ between the two.
    bool byRefusingList;
    const char* head;
    const char* tail;
    const char* namedHead; // nullptr: the own-row messages never name the master
    const char* namedTail;
};

// Each point needs two rows, one for each value of byRefusingList. The texts differ in their
// spacing, so they are kept whole and not assembled from shared pieces.
const LockText lockTexts[] = {
    {StatusLockPoint::OwnEdit, true, "状态为： “ ", " ”  的记录不能编辑", nullptr, nullptr},
    {StatusLockPoint::OwnEdit, false, "状态为： “ ", " ”  的记录不能编辑", nullptr, nullptr},
    {StatusLockPoint::OwnDelete, true, "状态为：  “ ", " ”   的记录不能删除", nullptr, nullptr},
    {StatusLockPoint::OwnDelete, false, "状态为： “ ", " ”   的记录不能删除", nullptr, nullptr},
    {StatusLockPoint::MasterAdd, true, "主档纪录状态为：  “", " ”  的从档不能增加新记录", "的状态是 “", " ” , 不能增加新的记录"},
    {StatusLockPoint::MasterAdd, false, "主档纪录状态为： “ ", " ”的从档不能增加新记录", "的状态是 “ ", " ” , 不能增加新的记录"},
    {StatusLockPoint::MasterEdit, true, "主档纪录状态为：  “", " ”  的记录不能编辑", "的状态是 “", " ” , 不能修改记录"},
    {StatusLockPoint::MasterEdit, false, "主档纪录状态为： “ ", " ”的记录不能编辑", "的状态是 “ ", " ” , 不能修改记录"},
    {StatusLockPoint::MasterDelete, true, "主档纪录状态为： “ ", " ”   的记录不能删除", "的状态是 “ ", " ” , 该记录不能删除"},
    {StatusLockPoint::MasterDelete, false, "主档纪录状态为： “ ", " ”   的记录不能删除", "的状态是 “ ", " ” , 该记录不能删除"},
};

} // namespace

QString StatusLockMessage(StatusLockPoint point, const QString& status, const QStringList* allowing,
                          const QStringList* refusing, const QString& masterName)
{
    // A blank status locks nothing, whatever the lists hold.
    if (status.trimmed().isEmpty())
        return {};
    // The refusing list, once it exists, decides alone.
    const bool byRefusingList = refusing != nullptr;
    // The status is compared exactly, without trimming. With only an allowing list of "open",
    // "closed" is refused; once a refusing list of "void" exists, "closed" passes. An empty
    // allowing list refuses each status that is not blank, and with neither list nothing is
    // refused.
    const bool refused = byRefusingList ? refusing->contains(status) : allowing && !allowing->contains(status);
    if (!refused)
        return {};
    for (const LockText& t : lockTexts) {
        if (t.point != point || t.byRefusingList != byRefusingList)
            continue;
        // The named wording needs both a master name and a row that has one; otherwise the general
        // text is used.
        if (t.namedHead && !masterName.isEmpty())
            return masterName + QString::fromUtf8(t.namedHead) + status + QString::fromUtf8(t.namedTail);
        return QString::fromUtf8(t.head) + status + QString::fromUtf8(t.tail);
    }
    // An empty text means "not locked", so a point without its row in the table would let a
    // refused status pass.
    return {};
}
