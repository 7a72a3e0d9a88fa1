#pragma once

// One row per colour value: where the standard view produces it, where the extended
// view shows it, the picture that copies it and the bulk copy it belongs to. The rows
// stand in the order a mirror tick copies them, and each bulk copy takes its three
// values in that order too.

#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <array>

namespace zorbinka {

enum class BulkGroup { None, Rgb, Hsl };

struct ColorField {
    UkazatelId standard;    // the field the sampling tick writes
    AdvancedId extended;    // the extended view's copy of it
    AdvancedId copyPicture; // copies `extended` to the clipboard
    BulkGroup bulk;
};

inline constexpr std::array<ColorField, 9> colorFields{{
    {Ukazatel_Text1, Advanced_Text1, Advanced_Image3, BulkGroup::Rgb},   // red
    {Ukazatel_Text2, Advanced_Text2, Advanced_Image4, BulkGroup::Rgb},   // green
    {Ukazatel_Text3, Advanced_Text3, Advanced_Image5, BulkGroup::Rgb},   // blue
    {Ukazatel_Text8, Advanced_Text6, Advanced_Image10, BulkGroup::Hsl},  // hue
    {Ukazatel_Text7, Advanced_Text5, Advanced_Image9, BulkGroup::Hsl},   // saturation
    {Ukazatel_Text6, Advanced_Text4, Advanced_Image8, BulkGroup::Hsl},   // lightness
    {Ukazatel_Text9, Advanced_Text7, Advanced_Image11, BulkGroup::None}, // HTML
    {Ukazatel_Text4, Advanced_Text8, Advanced_Image12, BulkGroup::None}, // system colour
    {Ukazatel_Text5, Advanced_Text9, Advanced_Image13, BulkGroup::None}, // HEX
}};

// The row whose copy picture is `picture`, or nullptr.
constexpr const ColorField* fieldCopiedBy(int picture) {
    for (const auto& field : colorFields)
        if (field.copyPicture == picture)
            return &field;
    return nullptr;
}

// The three fields of a bulk copy, in the order it copies them.
constexpr std::array<AdvancedId, 3> bulkFields(BulkGroup group) {
    std::array<AdvancedId, 3> fields{};
    std::size_t n = 0;
    for (const auto& field : colorFields)
        if (field.bulk == group && n < fields.size())
            fields[n++] = field.extended;
    return fields;
}

} // namespace zorbinka
