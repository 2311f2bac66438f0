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
    // The tools' own texts: the view, the time, the variants and their
    // link, the analysis and the check, in the script and in the page's C++.
    QT_TRANSLATE_NOOP("cm::Page", "Приблизить"),
    QT_TRANSLATE_NOOP("cm::Page", "Отдалить"),
    QT_TRANSLATE_NOOP("cm::Page", "ОК"),
    QT_TRANSLATE_NOOP("cm::Page", "Поделиться ссылкой"),
    QT_TRANSLATE_NOOP("cm::Page", "Сохранить"),
    QT_TRANSLATE_NOOP("cm::Page", "Отмена"),
    QT_TRANSLATE_NOOP("cm::Page", "Не удалось составить снимок"),
    QT_TRANSLATE_NOOP("cm::Page", "Ссылка на вариант"),
    QT_TRANSLATE_NOOP("cm::Page", "Ссылка скопирована в буфер обмена:"),
    QT_TRANSLATE_NOOP("cm::Page", "Скопируйте ссылку:"),
    QT_TRANSLATE_NOOP("cm::Page", "Вариант из ссылки не открыт: %1"),
    QT_TRANSLATE_NOOP("cm::Page", "Ссылка не создана: %1"),
    QT_TRANSLATE_NOOP("cm::Page", "вариант не умещается в ссылку: в ней было бы %1 знаков, а ссылка вмещает не больше %2; сохраните его в файл"),
    QT_TRANSLATE_NOOP("cm::Page", "ссылка длиннее %1 знаков: в ней %2"),
    QT_TRANSLATE_NOOP("cm::Page", "в адресе после «#» нет варианта: ссылка на вариант начинается с «#%1»"),
    QT_TRANSLATE_NOOP("cm::Page", "ссылка записана в версии %1, а программа читает версию %2"),
    QT_TRANSLATE_NOOP("cm::Page", "знак «%1» на месте %2 — не из тех, которыми пишется ссылка: A–Z, a–z, 0–9, «-» и «_»"),
    QT_TRANSLATE_NOOP("cm::Page", "ссылка оборвана: её последний знак не составляет байта"),
    QT_TRANSLATE_NOOP("cm::Page", "Закрыть"),
    QT_TRANSLATE_NOOP("cm::Page", "Закрыть анализ движения"),
    QT_TRANSLATE_NOOP("cm::Page", "Формат файла"),
    QT_TRANSLATE_NOOP("cm::Page", "Не удалось скопировать значения: %1"),
};

} // namespace cm::page
