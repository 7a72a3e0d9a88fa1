// The extended view's clipboard commands: the nine copy pictures, the two timed bulk
// copies and their help messages.

#include "views/extended/Advanced.h"

#include "views/extended/ColorFields.h"

#include <array>
#include <memory>

namespace zorbinka {

namespace {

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

// What each bulk copy shows; its fields come from the colour-field table.
struct BulkCopyGroup {
    AdvancedId progressLabel;
    std::array<const char*, 3> marks;
    const char* help;
};

constexpr BulkCopyGroup rgbCopy{Advanced_Label7, {"R--", "RG-", "RGB"}, rgbHelp};
constexpr BulkCopyGroup hslCopy{Advanced_Label8, {"H--", "HS-", "HSL"}, hslHelp};

constexpr const BulkCopyGroup& bulkCopyGroup(BulkGroup group) {
    return group == BulkGroup::Hsl ? hslCopy : rgbCopy;
}

} // namespace

void Advanced::copyPicture_Click(AdvancedId picture) {
    if (const ColorField* field = fieldCopiedBy(picture))
        toolkit_.copyToClipboard(control(field->extended).text());
}

void Advanced::Image6_Click() {
    toolkit_.messageBox(form_.get(), bulkCopyGroup(BulkGroup::Rgb).help, bulkHelpTitle);
}

void Advanced::Image7_Click() {
    toolkit_.messageBox(form_.get(), bulkCopyGroup(BulkGroup::Hsl).help, bulkHelpTitle);
}

void Advanced::Command1_Click() {
    BulkCopy(BulkGroup::Rgb);
}

void Advanced::Command2_Click() {
    BulkCopy(BulkGroup::Hsl);
}

void Advanced::BulkCopy(BulkGroup group) {
    const BulkCopyGroup& steps = bulkCopyGroup(group);
    const std::array<AdvancedId, 3> fields = bulkFields(group);
    // The waits run other handlers, which may unload this window and even destroy this
    // object, so only locals are used until the flag says the window is still there.
    tk::Toolkit& toolkit = toolkit_;
    const std::shared_ptr<bool> alive = alive_;

    control(steps.progressLabel).setVisible(true);
    control(steps.progressLabel).setText("---");
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // The clock is monotonic and counts from an arbitrary start, so the deadline
        // stays in double precision and no step can straddle a wrap at midnight.
        const double deadline = toolkit.clockSeconds() + bulkStepSeconds;
        while (deadline > toolkit.clockSeconds()) {
            if (!toolkit.waitForEvents(deadline) || !*alive)
                return;
        }
        toolkit.beep();
        toolkit.copyToClipboard(control(fields[k]).text());
        control(steps.progressLabel).setText(steps.marks[k]);
    }
}

} // namespace zorbinka
