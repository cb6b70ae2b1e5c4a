// A definition row's field type as a field description's data type.
#include <gtest/gtest.h>

#include "framework/data/FieldEntry.h"

namespace {

TEST(FieldTypeToDataTypeTest, ComparesExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"String", "C"}, {"Integer", "N"}, {"Float", "N"}, {"Date", "D"}, {"DATE", "C"}, {"float", "C"}, {"", "C"},
    };
    for (const auto& [type, letter] : cases)
        EXPECT_EQ(FieldTypeToDataType(QString::fromUtf8(type)), QString::fromUtf8(letter)) << type;
}

} // namespace
