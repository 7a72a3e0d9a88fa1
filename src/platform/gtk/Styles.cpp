#include "platform/gtk/Styles.h"

namespace zorbinka::gtk {

std::string windowStyleSheet() {
    const std::string entryPadding = std::to_string(entryPaddingPixels) + "px";
    const std::string buttonPadding = std::to_string(buttonPaddingPixels) + "px";
    const std::string border = std::to_string(frameBorderPixels) + "px";
    return ".zorbinka entry { min-height: 0; min-width: 0; padding: 0 " + entryPadding +
           "; border-width: " + border +
           "; }\n"
           ".zorbinka button { min-height: 0; min-width: 0; padding: 0 " +
           buttonPadding + "; border-width: " + border +
           "; }\n"
           ".zorbinka label.sunken { border: " +
           border + " solid; border-color: #a0a0a0 #ffffff #ffffff #a0a0a0; }\n";
}

} // namespace zorbinka::gtk
