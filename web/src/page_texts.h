#pragma once
// The texts only the page shows, in the context "cm::Page". The page's script
// asks for them with tr('cm::Page', ...); they are listed here, marked as the
// window's texts are, so that the translation gatherer (the
// update_translations target) finds them and keeps their translations in
// translations/*.ts beside the window's. The page checks hold the script's
// texts and this list to each other.

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace cm::page {

inline constexpr const char* kPageTexts[] = {
    // The accessible names of the menu bar and the scene.
    QT_TRANSLATE_NOOP("cm::Page", "Меню"),
    QT_TRANSLATE_NOOP("cm::Page", "Сцена"),
    // The language switch in the help menu: its title in both languages, so
    // that either reader finds it; each language by its own name.
    QT_TRANSLATE_NOOP("cm::Page", "Язык / Language"),
    QT_TRANSLATE_NOOP("cm::Page", "Как в браузере"),
    QT_TRANSLATE_NOOP("cm::Page", "Русский"),
    QT_TRANSLATE_NOOP("cm::Page", "English"),
};

} // namespace cm::page
