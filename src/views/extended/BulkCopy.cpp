// The extended view's clipboard commands: the nine copy pictures, the two timed bulk
// copies and their help messages.

#include "views/extended/Advanced.h"

#include <array>
#include <memory>
#include <utility>

namespace zorbinka {

namespace {

constexpr std::pair<AdvancedId, AdvancedId> copyPictures[] = {
    {Advanced_Image3, Advanced_Text1},  {Advanced_Image4, Advanced_Text2},
    {Advanced_Image5, Advanced_Text3},  {Advanced_Image10, Advanced_Text6},
    {Advanced_Image9, Advanced_Text5},  {Advanced_Image8, Advanced_Text4},
    {Advanced_Image11, Advanced_Text7}, {Advanced_Image12, Advanced_Text8},
    {Advanced_Image13, Advanced_Text9},
};

constexpr const char* bulkHelpTitle = "Informace o hromadném kopírování";

constexpr const char* rgbHelp =
    "Po stisknutí tlačítka se za 3 sekundy ozve pípnutí. V tu dobu se do schránky zkopíruje hodnota R. Za "
    "další "
    "3 sekundy se ozve další pípnutí a do schránky se zkopíruje hodnota G. Po dalších 3 sekundách se ozve "
    "poslední pípnutí a do schránky se zkopíruje hodnota B. Toto lze využít pro vyplňování těchto hodnot v "
    "jiné "
    "aplikaci bez nutnosti stále přepínat mezi Zorbinkou a druhou aplikací.";

constexpr const char* hslHelp =
    "Po stisknutí tlačítka se za 3 sekundy ozve pípnutí. V tu dobu se do schránky zkopíruje hodnota H. Za "
    "další "
    "3 sekundy se ozve další pípnutí a do schránky se zkopíruje hodnota S. Po dalších 3 sekundách se ozve "
    "poslední pípnutí a do schránky se zkopíruje hodnota L. Toto lze využít pro vyplňování těchto hodnot v "
    "jiné "
    "aplikaci bez nutnosti stále přepínat mezi Zorbinkou a druhou aplikací.";

constexpr double bulkStepSeconds = 3;

} // namespace

struct Advanced::BulkCopySteps {
    AdvancedId progressLabel;
    std::array<AdvancedId, 3> fields;
    std::array<const char*, 3> marks;
};

void Advanced::copyPicture_Click(AdvancedId picture) {
    for (const auto& [image, field] : copyPictures)
        if (image == picture)
            return toolkit_.copyToClipboard(control(field).text());
}

void Advanced::Image6_Click() {
    toolkit_.messageBox(form_.get(), rgbHelp, bulkHelpTitle);
}

void Advanced::Image7_Click() {
    toolkit_.messageBox(form_.get(), hslHelp, bulkHelpTitle);
}

void Advanced::Command1_Click() {
    static constexpr BulkCopySteps rgb{
        Advanced_Label7, {Advanced_Text1, Advanced_Text2, Advanced_Text3}, {"R--", "RG-", "RGB"}};
    BulkCopy(rgb);
}

void Advanced::Command2_Click() {
    static constexpr BulkCopySteps hsl{
        Advanced_Label8, {Advanced_Text6, Advanced_Text5, Advanced_Text4}, {"H--", "HS-", "HSL"}};
    BulkCopy(hsl);
}

void Advanced::BulkCopy(const BulkCopySteps& steps) {
    // The waits run other handlers, which may unload this window and even destroy this
    // object, so only locals are used until the flag says the window is still there.
    tk::Toolkit& toolkit = toolkit_;
    const std::shared_ptr<bool> alive = alive_;

    control(steps.progressLabel).setVisible(true);
    control(steps.progressLabel).setText("---");
    for (std::size_t k = 0; k < steps.fields.size(); ++k) {
        // The clock is monotonic and counts from an arbitrary start, so the deadline
        // stays in double precision and no step can straddle a wrap at midnight.
        const double deadline = toolkit.clockSeconds() + bulkStepSeconds;
        while (deadline > toolkit.clockSeconds()) {
            if (!toolkit.waitForEvents(deadline) || !*alive)
                return;
        }
        toolkit.beep();
        toolkit.copyToClipboard(control(steps.fields[k]).text());
        control(steps.progressLabel).setText(steps.marks[k]);
    }
}

} // namespace zorbinka
