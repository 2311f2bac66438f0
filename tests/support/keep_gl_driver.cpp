// Linked into every test that opens a window. Mesa unloads its GL driver when
// the X connection closes, before the leak check at exit, and what the driver
// still held then shows up as leaks from an unknown module that no suppression
// can name. Kept mapped, its memory stays reachable, as in any process that
// simply ends. Only sanitizer builds need this.

#if defined(__SANITIZE_ADDRESS__)
#include <QCoreApplication>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

void KeepGlDriverMapped() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Post routines run when the application object is destroyed, while the
// platform integration, and with it the driver, is still loaded.
void Register() {
    qAddPostRoutine(KeepGlDriverMapped);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Register)
#endif
