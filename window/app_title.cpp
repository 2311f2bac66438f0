/*
 * Narrows a view of the path to the bare name, then copies and re-cases it.
 */
#include "window/app_title.h"

namespace cm {

std::string ApplicationTitle(std::string_view executablePath) {
    std::string_view name = executablePath;
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Must follow the directory cut: in "/a.b/CM.exe" the first dot would otherwise be the
    // folder's.
    if (const size_t dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);

    std::string title(name);
    for (size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

} // namespace cm
