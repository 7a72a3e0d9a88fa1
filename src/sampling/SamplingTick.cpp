#include "sampling/SamplingTick.h"

#include "color/Hsl.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorbinka {

namespace {

// RGBToHSL writes hue, saturation and lightness straight into their fields.
class HslFields final : public HslTextTarget {
public:
    explicit HslFields(SamplingFields& fields) : fields_(fields) {}
    void setHueText(std::string_view text) override { fields_.Text8.setText(text); }
    void setSaturationText(std::string_view text) override { fields_.Text7.setText(text); }
    void setLightnessText(std::string_view text) override { fields_.Text6.setText(text); }

private:
    SamplingFields& fields_;
};

// The context is made and freed within the tick so no display handle outlives it.
class DisplayContext {
public:
    explicit DisplayContext(WinApi& api) : api_(api), dc_(api.CreateDCA("DISPLAY", "", "")) {}
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;
    ~DisplayContext() {
        if (dc_ != 0)
            api_.DeleteDC(dc_);
    }

    DeviceContext get() const { return dc_; }

private:
    WinApi& api_;
    DeviceContext dc_;
};

// A component text such as " 255" read as a number; its leading space is ignored.
std::int16_t componentValue(std::string_view text) {
    const auto digits = text.find_first_not_of(' ');
    if (digits == std::string_view::npos)
        return 0;
    std::int16_t value = 0;
    std::from_chars(text.data() + digits, text.data() + text.size(), value);
    return value;
}

} // namespace

void SamplingTick(WinApi& api, SamplingFields& fields, CursorPos& cursorPos, ComponentTexts& components) {
    api.GetCursorPos(cursorPos);

    {
        // The context goes at the end of this block: after the swatch took the colour.
        DisplayContext display(api);
        // Without a context, or for a pixel GetPixel cannot read (all bits set, or any
        // value outside ColorValue), the swatch and fields keep the last good reading.
        if (display.get() == 0)
            return;
        const ColorValue sampled = api.GetPixel(display.get(), cursorPos.x, cursorPos.y);
        if (sampled > maxColorValue)
            return;
        fields.Picture1.setBackColor(sampled);
    }

    // From here on the swatch is the colour's one source, as the extended view sees it.
    components.gfnLongToRGBString(fields.Picture1.backColor());

    HslFields hslFields(fields);
    RGBToHSL(componentValue(components.RedText), componentValue(components.GreenText),
             componentValue(components.BlueText), hslFields);

    fields.Text1.setText(ComponentFieldText(components.RedText));
    fields.Text2.setText(ComponentFieldText(components.GreenText));
    fields.Text3.setText(ComponentFieldText(components.BlueText));

    fields.Text4.setText(DecimalColorText(fields.Picture1.backColor()));

    const std::string hex = HexColorText(fields.Picture1.backColor());
    fields.Text9.setText("#" + hex);
    fields.Text5.setText(hex);
}

} // namespace zorbinka
