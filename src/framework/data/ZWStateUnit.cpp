// The caption groups' initial column sets.
#include "ZWStateUnit.h"

// Builds a caption map with empty texts from plain names and numbered families;
// {"DETAIL_DATE_FIELD", 4} adds DETAIL_DATE_FIELD1 to DETAIL_DATE_FIELD4, counting from 1.
TFieldCaptions MakeFieldCaptions(std::initializer_list<QString> names,
                                 std::initializer_list<std::pair<QString, int>> numbered)
{
    TFieldCaptions captions;
    for (const QString& name : names)
        captions.insert(name, QString());
    for (const auto& [prefix, count] : numbered)
        for (int i = 1; i <= count; ++i)
            captions.insert(prefix + QString::number(i), QString());
    return captions;
}
