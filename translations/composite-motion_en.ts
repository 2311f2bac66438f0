<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>FormulaReport</name>
    <message>
        <source>Закон относительного движения: пустая формула, ожидается выражение от t, позиция %1</source>
        <translation>Law of the relative motion: the formula is empty, an expression in t is expected, position %1</translation>
    </message>
    <message>
        <source>Закон относительного движения: формула длиннее %1 знаков, позиция %2</source>
        <translation>Law of the relative motion: the formula is longer than %1 characters, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: скобки, функции, знаки и степени вложены глубже %1 уровней, позиция %2</source>
        <translation>Law of the relative motion: brackets, functions, signs and powers are nested deeper than %1 levels, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: байт %1 не является знаком текста в UTF-8, позиция %2</source>
        <translation>Law of the relative motion: the byte %1 is not a character of UTF-8 text, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: недопустимый знак «%1», позиция %2</source>
        <translation>Law of the relative motion: character “%1” is not allowed, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: неизвестное имя «%1» (допустимы t, pi, sin, cos, tan, asin, acos, atan, sqrt, exp, ln, abs), позиция %2</source>
        <translation>Law of the relative motion: unknown name “%1” (allowed are t, pi, sin, cos, tan, asin, acos, atan, sqrt, exp, ln, abs), position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: число «%1» вне допустимого диапазона, позиция %2</source>
        <translation>Law of the relative motion: the number “%1” is out of range, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: дробная часть числа отделяется знаком «%1», а не «%2», позиция %3</source>
        <translation>Law of the relative motion: the decimal separator is “%1”, not “%2”, position %3</translation>
    </message>
    <message>
        <source>Закон относительного движения: в начале ожидается число, t, pi, функция или «(», позиция %1</source>
        <translation>Law of the relative motion: a number, t, pi, a function or “(” expected at the start, position %1</translation>
    </message>
    <message>
        <source>Закон относительного движения: после «%1» ожидается число, t, pi, функция или «(», позиция %2</source>
        <translation>Law of the relative motion: a number, t, pi, a function or “(” expected after “%1”, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: после «%1» ожидается знак действия (+, -, *, /, ^) или конец формулы, позиция %2</source>
        <translation>Law of the relative motion: an operator (+, -, *, /, ^) or the end of the formula expected after “%1”, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: после «%1» ожидается знак действия (+, -, *, /, ^) или «)», позиция %2</source>
        <translation>Law of the relative motion: an operator (+, -, *, /, ^) or “)” expected after “%1”, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: после «%1» ожидается «(», позиция %2</source>
        <translation>Law of the relative motion: “(” expected after “%1”, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: не закрыта скобка «(» из позиции %1, позиция %2</source>
        <translation>Law of the relative motion: the “(” at position %1 is not closed, position %2</translation>
    </message>
    <message>
        <source>Закон относительного движения: лишняя скобка «)», позиция %1</source>
        <translation>Law of the relative motion: a “)” with no “(” before it, position %1</translation>
    </message>
</context>
<context>
    <name>cm::AnalysisWindow</name>
    <message>
        <source>Положение точки</source>
        <translation>Position of the point</translation>
    </message>
    <message>
        <source>Относительная скорость</source>
        <translation>Relative velocity</translation>
    </message>
    <message>
        <source>Переносная скорость</source>
        <translation>Transport velocity</translation>
    </message>
    <message>
        <source>Абсолютная скорость</source>
        <translation>Absolute velocity</translation>
    </message>
    <message>
        <source>Относительное касательное ускорение</source>
        <translation>Relative tangential acceleration</translation>
    </message>
    <message>
        <source>Относительное нормальное ускорение</source>
        <translation>Relative normal acceleration</translation>
    </message>
    <message>
        <source>Переносное ускорение</source>
        <translation>Transport acceleration</translation>
    </message>
    <message>
        <source>Кориолисово ускорение</source>
        <translation>Coriolis acceleration</translation>
    </message>
    <message>
        <source>Абсолютное ускорение</source>
        <translation>Absolute acceleration</translation>
    </message>
    <message>
        <source>модуль</source>
        <translation>magnitude</translation>
    </message>
    <message>
        <source>ед. изм.</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>Анализ движения</source>
        <translation>Motion Analysis</translation>
    </message>
    <message>
        <source>Координаты точки</source>
        <translation>Coordinates of the point</translation>
    </message>
    <message>
        <source>Скорость точки</source>
        <translation>Speed of the point</translation>
    </message>
    <message>
        <source>Кориолисово ускорение равно нулю: переносное движение тележки поступательное, его угловая скорость равна нулю.</source>
        <translation>The Coriolis acceleration is zero: the transport motion of the cart is a translation, so its angular velocity is zero.</translation>
    </message>
    <message>
        <source>Экспорт в CSV…</source>
        <translation>Export to CSV…</translation>
    </message>
    <message>
        <source>|v| абсолютная</source>
        <translation>|v| absolute</translation>
    </message>
    <message>
        <source>|vr| относительная</source>
        <translation>|vr| relative</translation>
    </message>
    <message>
        <source>|ve| переносная</source>
        <translation>|ve| transport</translation>
    </message>
    <message>
        <source>Копировать значения</source>
        <translation>Copy Values</translation>
    </message>
    <message>
        <source>Значения в момент t = %1 с</source>
        <translation>Values at t = %1 s</translation>
    </message>
    <message>
        <source>Графики координат и скоростей точки по времени и значения векторов сложного движения в показанный момент</source>
        <translation>Plots of the point&apos;s coordinates and speeds over time, and the vectors of the composite motion at the moment shown</translation>
    </message>
    <message>
        <source>Координаты x, y, z точки в зависимости от времени t</source>
        <translation>The point&apos;s coordinates x, y, z against time t</translation>
    </message>
    <message>
        <source>Абсолютная, относительная и переносная скорости точки в зависимости от времени t</source>
        <translation>The point&apos;s absolute, relative and transport speeds against time t</translation>
    </message>
    <message>
        <source>Векторы сложного движения</source>
        <translation>Vectors of the composite motion</translation>
    </message>
    <message>
        <source>Проекции x, y, z и модуль каждого вектора сложного движения точки</source>
        <translation>Components x, y, z and magnitude of each vector of the point&apos;s composite motion</translation>
    </message>
    <message>
        <source>Точка движется по диску: переносное движение — движение тележки и вращение диска, относительное — движение точки по диску; кориолисово ускорение 2ω×vr.</source>
        <translation>The point moves along the disk: the transport motion is the cart&apos;s travel and the disk&apos;s turn, the relative motion is the point&apos;s travel along the disk; the Coriolis acceleration is 2ω×vr.</translation>
    </message>
</context>
<context>
    <name>cm::ClassSetDialog</name>
    <message>
        <source>Ответы к набору вариантов</source>
        <translation>Answer key to the class set</translation>
    </message>
    <message>
        <source>Вариантов: %1</source>
        <translation>Variants: %1</translation>
    </message>
    <message>
        <source>Начальное число: %1 (генератор SplitMix64)</source>
        <translation>Seed: %1 (SplitMix64 generator)</translation>
    </message>
    <message>
        <source>Диапазоны:</source>
        <translation>Ranges:</translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Спрашиваются:</source>
        <translation>Asked for:</translation>
    </message>
    <message>
        <source>Значения — как в окне «Анализ движения» в момент t1.</source>
        <translation>The values are those of the “Motion Analysis” window at t1.</translation>
    </message>
    <message>
        <source>Вариант %1 — файл %2</source>
        <translation>Variant %1: file %2</translation>
    </message>
    <message>
        <source>Точка: alpha = %1   beta = %2   gamma = %3   betaP = %4   gammaP = %5   dt = %6</source>
        <translation>Point: alpha = %1   beta = %2   gamma = %3   betaP = %4   gammaP = %5   dt = %6</translation>
    </message>
    <message>
        <source>t1 = %1 с (часы программы: %2 с)</source>
        <translation>t1 = %1 s (the program’s clock: %2 s)</translation>
    </message>
    <message>
        <source>вариант</source>
        <translation>variant</translation>
    </message>
    <message>
        <source>файл</source>
        <translation>file</translation>
    </message>
    <message>
        <source>файл «%1» не записан: %2</source>
        <translation>the file “%1” was not written: %2</translation>
    </message>
    <message>
        <source>вариант-%1</source>
        <translation>variant-%1</translation>
    </message>
    <message>
        <source>ответы</source>
        <translation>answers</translation>
    </message>
    <message>
        <source>под этим именем уже есть файл или папка</source>
        <translation>a file or folder of that name is already there</translation>
    </message>
    <message>
        <source>нет папки «%1»</source>
        <translation>there is no folder “%1”</translation>
    </message>
    <message>
        <source>не создаётся временная папка: %1</source>
        <translation>a temporary folder cannot be made: %1</translation>
    </message>
    <message>
        <source>вариант %1 не читается: %2</source>
        <translation>variant %1 does not read: %2</translation>
    </message>
    <message>
        <source>«%1» — не число</source>
        <translation>“%1” is not a number</translation>
    </message>
    <message>
        <source>конец диапазона «%1» — не целое число от 0 до 99</source>
        <translation>the range’s end “%1” is not a whole number from 0 to 99</translation>
    </message>
    <message>
        <source>«%1» не помещается в две клетки поля</source>
        <translation>“%1” does not fit the field’s two cells</translation>
    </message>
    <message>
        <source>в диапазоне «%1» начало больше конца</source>
        <translation>the range “%1” starts after its end</translation>
    </message>
    <message>
        <source>момент «%1» меньше нуля</source>
        <translation>the moment “%1” is below zero</translation>
    </message>
    <message>
        <source>«%1» — ноль, а закон движения делит на этот коэффициент</source>
        <translation>“%1” is zero, and the law of motion divides by this coefficient</translation>
    </message>
    <message>
        <source>в диапазоне «%1» больше %2 значений</source>
        <translation>the range “%1” has more than %2 values</translation>
    </message>
    <message>
        <source>Набор вариантов</source>
        <translation>Class Set</translation>
    </message>
    <message>
        <source>Из текущего варианта: для каждого коэффициента диапазон «от..до» (целые числа, как в двух клетках поля) или список через «;»; пустое поле оставляет коэффициент как в варианте. Момент t1 — диапазон с шагом 0,1 с или список.</source>
        <translation>From the current variant: for each coefficient a range “from..to” (whole numbers, as the field’s two cells hold them) or a list separated by “;”; an empty box keeps the coefficient as in the variant. The moment t1: a range in steps of 0.1 s, or a list.</translation>
    </message>
    <message>
        <source>Число вариантов</source>
        <translation>Number of variants</translation>
    </message>
    <message>
        <source>&amp;Число вариантов:</source>
        <translation>&amp;Number of variants:</translation>
    </message>
    <message>
        <source>Начальное число</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Одно и то же начальное число даёт один и тот же набор</source>
        <translation>The same seed makes the same set</translation>
    </message>
    <message>
        <source>&amp;Начальное число:</source>
        <translation>S&amp;eed:</translation>
    </message>
    <message>
        <source>как в варианте</source>
        <translation>as in the variant</translation>
    </message>
    <message>
        <source>Диапазон %1</source>
        <translation>Range of %1</translation>
    </message>
    <message>
        <source>Диапазон момента t1, с</source>
        <translation>Range of the moment t1, s</translation>
    </message>
    <message>
        <source>t1, с:</source>
        <translation>t1, s:</translation>
    </message>
    <message>
        <source>&amp;Спрашиваются:</source>
        <translation>&amp;Asked for:</translation>
    </message>
    <message>
        <source>Новая папка набора</source>
        <translation>New folder of the set</translation>
    </message>
    <message>
        <source>набор вариантов</source>
        <translation>class set</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>&amp;Папка:</source>
        <translation>&amp;Folder:</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Make</translation>
    </message>
    <message>
        <source>Где создать папку набора</source>
        <translation>Where to make the set’s folder</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: как в варианте («%2»)</source>
        <translation>%1: as in the variant (“%2”)</translation>
    </message>
    <message>
        <source>t1: %1</source>
        <translation>t1: %1</translation>
    </message>
    <message>
        <source>Начальное число — целое число от 0 до 18446744073709551615, а не «%1»</source>
        <translation>The seed is a whole number from 0 to 18446744073709551615, not “%1”</translation>
    </message>
    <message>
        <source>любые значения</source>
        <translation>any values</translation>
    </message>
    <message>
        <source>Вариант %1</source>
        <translation>Variant %1</translation>
    </message>
    <message>
        <source>Найдите при t1 = %1 с абсолютные скорость и ускорение точки и их составляющие.</source>
        <translation>Find the point’s absolute velocity and acceleration and their parts at t1 = %1 s.</translation>
    </message>
    <message>
        <source>Запись набора в «%1»</source>
        <translation>Writing the set to “%1”</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Набор не записан: отменено.</source>
        <translation>The set was not written: cancelled.</translation>
    </message>
    <message>
        <source>Набор не записан в «%1»: %2</source>
        <translation>The set was not written to “%1”: %2</translation>
    </message>
    <message>
        <source>Записано в «%1»: %2 вариантов и ответы (%3, %4).</source>
        <translation>Written to “%1”: %2 variants and the answers (%3, %4).</translation>
    </message>
</context>
<context>
    <name>cm::CommandLine</name>
    <message>
        <source>Справка о параметрах: %1 --help</source>
        <translation>For the options: %1 --help</translation>
    </message>
    <message>
        <source>неизвестный параметр «%1»</source>
        <translation>unknown option “%1”</translation>
    </message>
    <message>
        <source>после параметра «%1» нет значения</source>
        <translation>option “%1” needs a value</translation>
    </message>
    <message>
        <source>лишний аргумент «%1»</source>
        <translation>one argument too many: “%1”</translation>
    </message>
    <message>
        <source>Использование: %1 [параметры] [ФАЙЛ]

Сложное движение точки: тележка движется поступательно вдоль оси x, диск на ней вращается вокруг оси, параллельной x, и на диске прослеживается точка.

ФАЙЛ — вариант (*.cmvariant), который открывается при запуске.

Параметры:
  -h, --help       показать эту справку и выйти
  -v, --version    показать версию программы и выйти

Параметры Qt (-platform ИМЯ, -display ДИСПЛЕЙ, -style СТИЛЬ, -reverse и другие) передаются Qt.
</source>
        <translation>Usage: %1 [options] [FILE]

Composite motion of a point: a cart moves along the x axis, a disk on it turns about an axis parallel to x, and a point of the disk is tracked.

FILE is a variant (*.cmvariant), opened at start.

Options:
  -h, --help       show this help and exit
  -v, --version    show the program&apos;s version and exit

Qt&apos;s options (-platform NAME, -display DISPLAY, -style STYLE, -reverse and others) are passed on to Qt.
</translation>
    </message>
    <message>
        <source>параметр «%1» не принимает значения</source>
        <translation>option “%1” takes no value</translation>
    </message>
    <message>
        <source>нет дисплея: не задан ни DISPLAY, ни WAYLAND_DISPLAY</source>
        <translation>no display: neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>нет дисплея: не удаётся подключиться к %1</source>
        <translation>no display: cannot connect to %1</translation>
    </message>
</context>
<context>
    <name>cm::FileDialogs</name>
    <message>
        <source>Имена не в UTF-8:</source>
        <translation>Names not in UTF-8:</translation>
    </message>
    <message>
        <source>Файлы с именами не в кодировке UTF-8</source>
        <translation>Files whose names are not in UTF-8</translation>
    </message>
    <message>
        <source>Байты имени, которые нельзя показать, записаны как \xNN; Enter или двойной щелчок открывает файл</source>
        <translation>Bytes of a name that cannot be shown are written as \xNN; Enter or a double click opens the file</translation>
    </message>
</context>
<context>
    <name>cm::InstantTools</name>
    <message>
        <source>&amp;Время</source>
        <translation>&amp;Time</translation>
    </message>
    <message>
        <source>Шаг вперёд</source>
        <translation>Step Forward</translation>
    </message>
    <message>
        <source>Шаг назад</source>
        <translation>Step Back</translation>
    </message>
    <message>
        <source>Перейти к моменту…</source>
        <translation>Go to Moment…</translation>
    </message>
    <message>
        <source>Перейти к моменту</source>
        <translation>Go to Moment</translation>
    </message>
    <message>
        <source>Время t, с:</source>
        <translation>Time t, s:</translation>
    </message>
    <message>
        <source>Момент времени должен быть конечным неотрицательным числом секунд: «%1»</source>
        <translation>The moment must be a finite, non-negative number of seconds: “%1”</translation>
    </message>
</context>
<context>
    <name>cm::MaskedEdit</name>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выделить всё</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>cm::MovingPointPanel</name>
    <message>
        <source>Движущаяся точка</source>
        <translation>Moving point</translation>
    </message>
    <message>
        <source>Точка движется по диску</source>
        <translation>The point moves along the disk</translation>
    </message>
    <message>
        <source>Путь точки на диске</source>
        <translation>Path on the disk</translation>
    </message>
    <message>
        <source>по ободу s(t)</source>
        <translation>along the rim, s(t)</translation>
    </message>
    <message>
        <source>по радиусу r(t)</source>
        <translation>along the radius, r(t)</translation>
    </message>
    <message>
        <source>Закон относительного движения</source>
        <translation>Law of the relative motion</translation>
    </message>
    <message>
        <source>s — путь по ободу от точки, заданной полями, r — расстояние от оси диска по лучу через эту точку, в метрах; t — время, с. Например: sin(2*t)/2. Функции: sin cos tan asin acos atan sqrt exp ln abs, постоянная pi, степень ^.</source>
        <translation>s is the arc length along the rim from the point the fields give, r the distance from the disk&apos;s axis along the ray through that point, in metres; t is the time in seconds. For example: sin(2*t)/2. Functions: sin cos tan asin acos atan sqrt exp ln abs, the constant pi, the power ^.</translation>
    </message>
</context>
<context>
    <name>cm::Page</name>
    <message>
        <source>Меню</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Сцена</source>
        <translation>Scene</translation>
    </message>
    <message>
        <source>Язык / Language</source>
        <translation>Язык / Language</translation>
    </message>
    <message>
        <source>Как в браузере</source>
        <translation>As in the Browser</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Закрыть анализ движения</source>
        <translation>Close the motion analysis</translation>
    </message>
    <message>
        <source>Формат файла</source>
        <translation>File format</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Не удалось скопировать значения: %1</source>
        <translation>The values could not be copied: %1</translation>
    </message>
    <message>
        <source>Приблизить</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Отдалить</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Поделиться ссылкой</source>
        <translation>Share a Link</translation>
    </message>
    <message>
        <source>Не удалось составить снимок</source>
        <translation>The screenshot could not be made</translation>
    </message>
    <message>
        <source>Ссылка на вариант</source>
        <translation>Link to the Variant</translation>
    </message>
    <message>
        <source>Ссылка скопирована в буфер обмена:</source>
        <translation>The link is copied to the clipboard:</translation>
    </message>
    <message>
        <source>Скопируйте ссылку:</source>
        <translation>Copy the link:</translation>
    </message>
    <message>
        <source>Вариант из ссылки не открыт: %1</source>
        <translation>The variant of the link was not opened: %1</translation>
    </message>
    <message>
        <source>Ссылка не создана: %1</source>
        <translation>No link was made: %1</translation>
    </message>
    <message>
        <source>вариант не умещается в ссылку: в ней было бы %1 знаков, а ссылка вмещает не больше %2; сохраните его в файл</source>
        <translation>the variant does not fit in a link: it would take %1 characters, and a link holds at most %2; save it to a file</translation>
    </message>
    <message>
        <source>ссылка длиннее %1 знаков: в ней %2</source>
        <translation>the link is longer than %1 characters: it has %2</translation>
    </message>
    <message>
        <source>в адресе после «#» нет варианта: ссылка на вариант начинается с «#%1»</source>
        <translation>there is no variant after “#” in the address: a link to a variant starts with “#%1”</translation>
    </message>
    <message>
        <source>ссылка записана в версии %1, а программа читает версию %2</source>
        <translation>the link is written in version %1, and the program reads version %2</translation>
    </message>
    <message>
        <source>знак «%1» на месте %2 — не из тех, которыми пишется ссылка: A–Z, a–z, 0–9, «-» и «_»</source>
        <translation>the character “%1” at place %2 is not one a link is written with: A–Z, a–z, 0–9, “-” and “_”</translation>
    </message>
    <message>
        <source>ссылка оборвана: её последний знак не составляет байта</source>
        <translation>the link is cut short: its last character makes no byte</translation>
    </message>
</context>
<context>
    <name>cm::SaveFile</name>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>ошибка записи</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>под этим именем уже есть папка</source>
        <translation>a folder of that name is already there</translation>
    </message>
    <message>
        <source>на диске не осталось места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>исчерпана дисковая квота</source>
        <translation>the disk quota is used up</translation>
    </message>
    <message>
        <source>файл превысил допустимый размер</source>
        <translation>the file exceeded the size allowed</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>в пути слишком много символических ссылок</source>
        <translation>too many symbolic links in the path</translation>
    </message>
    <message>
        <source>недопустимое имя файла</source>
        <translation>the file name is not allowed</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <source>системная ошибка %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
</context>
<context>
    <name>cm::SolutionCheckDialog</name>
    <message>
        <source>Проверить решение</source>
        <translation>Check a Solution</translation>
    </message>
    <message>
        <source>Введите найденные значения: каждое отмечается как верное или неверное по значению программы в показанный момент</source>
        <translation>Type the values you found: each is marked right or wrong against the program’s value at the moment shown</translation>
    </message>
    <message>
        <source>Значение верно, если отличается от значения программы не больше чем на 1 % или на %1 (последний знак показаний), смотря что больше. Числа вводятся как в полях окна.</source>
        <translation>A value is right when it differs from the program’s by no more than 1 % or %1 (the readouts’ last digit), whichever is larger. Numbers are typed as in the window’s fields.</translation>
    </message>
    <message>
        <source>Величина</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Ваш ответ</source>
        <translation>Your answer</translation>
    </message>
    <message>
        <source>Оценка</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Ответ программы</source>
        <translation>The program’s answer</translation>
    </message>
    <message>
        <source>Показать ответ</source>
        <translation>Show Answer</translation>
    </message>
    <message>
        <source>Момент t = %1 с</source>
        <translation>Moment t = %1 s</translation>
    </message>
    <message>
        <source>верно</source>
        <translation>right</translation>
    </message>
    <message>
        <source>неверно</source>
        <translation>wrong</translation>
    </message>
</context>
<context>
    <name>cm::StudyTools</name>
    <message>
        <source>Траектория точки (абсолютная)</source>
        <translation>Path of the Point (Absolute)</translation>
    </message>
    <message>
        <source>траектория абсолютная</source>
        <translation>absolute path</translation>
    </message>
    <message>
        <source>Траектория в системе тележки (относительная)</source>
        <translation>Path in the Cart’s Frame (Relative)</translation>
    </message>
    <message>
        <source>траектория относит.</source>
        <translation>relative path</translation>
    </message>
    <message>
        <source>Скорость относительная</source>
        <translation>Relative Velocity</translation>
    </message>
    <message>
        <source>vr — относительная</source>
        <translation>vr — relative</translation>
    </message>
    <message>
        <source>Скорость переносная</source>
        <translation>Transport Velocity</translation>
    </message>
    <message>
        <source>ve — переносная</source>
        <translation>ve — transport</translation>
    </message>
    <message>
        <source>Скорость абсолютная</source>
        <translation>Absolute Velocity</translation>
    </message>
    <message>
        <source>v — абсолютная</source>
        <translation>v — absolute</translation>
    </message>
    <message>
        <source>Ускорение относительное</source>
        <translation>Relative Acceleration</translation>
    </message>
    <message>
        <source>ar — относительное</source>
        <translation>ar — relative</translation>
    </message>
    <message>
        <source>Ускорение переносное</source>
        <translation>Transport Acceleration</translation>
    </message>
    <message>
        <source>ae — переносное</source>
        <translation>ae — transport</translation>
    </message>
    <message>
        <source>Ускорение абсолютное</source>
        <translation>Absolute Acceleration</translation>
    </message>
    <message>
        <source>a — абсолютное</source>
        <translation>a — absolute</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Сохранить снимок экрана…</source>
        <translation>Save Screenshot…</translation>
    </message>
    <message>
        <source>Сохранить снимок экрана</source>
        <translation>Save Screenshot</translation>
    </message>
    <message>
        <source>Изображения PNG (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>Экспорт данных в CSV…</source>
        <translation>Export Data to CSV…</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Положение камеры</source>
        <translation>Camera Position</translation>
    </message>
    <message>
        <source>Вдоль оси диска (x)</source>
        <translation>Along the Disk’s Axis (x)</translation>
    </message>
    <message>
        <source>Сбоку (y)</source>
        <translation>From the Side (y)</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>From Above</translation>
    </message>
    <message>
        <source>Изометрия</source>
        <translation>Isometric</translation>
    </message>
    <message>
        <source>Исходный вид</source>
        <translation>Initial View</translation>
    </message>
    <message>
        <source>Запоминать окно и вид</source>
        <translation>Remember Window and View</translation>
    </message>
    <message>
        <source>Ускорение относительное касательное</source>
        <translation>Relative Tangential Acceleration</translation>
    </message>
    <message>
        <source>ar^τ — касательное</source>
        <translation>ar^τ — tangential</translation>
    </message>
    <message>
        <source>Ускорение относительное нормальное</source>
        <translation>Relative Normal Acceleration</translation>
    </message>
    <message>
        <source>ar^n — нормальное</source>
        <translation>ar^n — normal</translation>
    </message>
    <message>
        <source>Ускорение Кориолиса</source>
        <translation>Coriolis Acceleration</translation>
    </message>
    <message>
        <source>ac — Кориолиса</source>
        <translation>ac — Coriolis</translation>
    </message>
    <message>
        <source>Смотреть &amp;из</source>
        <translation>View &amp;From</translation>
    </message>
    <message>
        <source>&amp;Неподвижной системы отсчёта</source>
        <translation>&amp;Fixed Frame</translation>
    </message>
    <message>
        <source>Системы отсчёта &amp;тележки</source>
        <translation>&amp;Cart&apos;s Frame</translation>
    </message>
    <message>
        <source>&amp;Масштаб векторов</source>
        <translation>Vector &amp;Scale</translation>
    </message>
    <message>
        <source>Имена в&amp;екторов</source>
        <translation>Vector &amp;Names</translation>
    </message>
    <message>
        <source>Векторы скоростей</source>
        <translation>Velocity Vectors</translation>
    </message>
    <message>
        <source>Векторы ускорений</source>
        <translation>Acceleration Vectors</translation>
    </message>
    <message>
        <source>&amp;Анализ</source>
        <translation>&amp;Analysis</translation>
    </message>
    <message>
        <source>Анализ движения…</source>
        <translation>Motion Analysis…</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Сочетания клавиш…</source>
        <translation>Keyboard Shortcuts…</translation>
    </message>
    <message>
        <source>О программе…</source>
        <translation>About…</translation>
    </message>
    <message>
        <source>Сочетания клавиш</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Сложное движение точки: тележка движется поступательно по закону F1, диск на ней вращается по закону F2.

Абсолютное движение точки складывается из переносного (движение тележки) и относительного (вращение вокруг оси диска).</source>
        <translation>Composite motion of a point: a cart moves in translation by the law F1, and a disk on it turns by the law F2.

The absolute motion of the point is made up of the transport motion (the motion of the cart) and the relative motion (the turning about the disk’s axis).</translation>
    </message>
    <message>
        <source>CSV: десятичная точка, через запятую (*.csv)</source>
        <translation>CSV: decimal point, comma-separated (*.csv)</translation>
    </message>
    <message>
        <source>CSV для русских таблиц: десятичная запятая, через точку с запятой (*.csv)</source>
        <translation>CSV for Russian spreadsheets: decimal comma, semicolon-separated (*.csv)</translation>
    </message>
    <message>
        <source>Не удалось сохранить снимок в файл «%1»: %2</source>
        <translation>Could not save the screenshot to “%1”: %2</translation>
    </message>
    <message>
        <source>Не удалось записать данные в файл «%1»: %2</source>
        <translation>Could not write the data to “%1”: %2</translation>
    </message>
    <message>
        <source>Записать видео…</source>
        <translation>Record Video…</translation>
    </message>
    <message>
        <source>Строк в файле: %L1.</source>
        <translation>Rows in the file: %L1.</translation>
    </message>
    <message>
        <source>Прогон длиннее, чем вмещает таблица (%L1 строк): в файле каждый %2-й шаг, строк: %L3.</source>
        <translation>The run is longer than a spreadsheet holds (%L1 lines): the file takes every %2th tick, %L3 rows.</translation>
    </message>
    <message>
        <source>Прогон длиннее, чем вмещает таблица (%L1 строк): в файле строк %L2, таблица отбросит лишние без предупреждения.</source>
        <translation>The run is longer than a spreadsheet holds (%L1 lines): the file has %L2 rows, and a spreadsheet drops the rest without a warning.</translation>
    </message>
    <message>
        <source>Экспорт данных: весь прогон, до %L1 шагов</source>
        <translation>Export Data: the whole run, up to %L1 steps</translation>
    </message>
    <message>
        <source> (%1 ч при шаге %2 с)</source>
        <translation> (%1 h at a step of %2 s)</translation>
    </message>
    <message>
        <source>Пробел — остановить или запустить</source>
        <translation>Space — pause or resume</translation>
    </message>
    <message>
        <source>запустить сначала</source>
        <translation>restart from the beginning</translation>
    </message>
    <message>
        <source>%1 и %2 — шаг вперёд и назад, пока остановлено</source>
        <translation>%1 and %2 — step forward and back while paused</translation>
    </message>
    <message>
        <source>эта справка</source>
        <translation>this help</translation>
    </message>
    <message>
        <source>Перетаскивание мышью над сценой поворачивает камеру, колесо мыши приближает и удаляет.
Пока курсор в поле ввода, пробел вводит символ в поле.</source>
        <translation>Dragging the mouse over the scene turns the camera; the mouse wheel zooms in and out.
While the cursor is in a text field, Space types into the field.</translation>
    </message>
    <message>
        <source>Набор вариантов…</source>
        <translation>Class Set…</translation>
    </message>
    <message>
        <source>Проверить решение…</source>
        <translation>Check a Solution…</translation>
    </message>
    <message>
        <source>Движущаяся точка…</source>
        <translation>Moving Point…</translation>
    </message>
    <message>
        <source>Строки: каждый N-й шаг, N =</source>
        <translation>Rows: every N-th tick, N =</translation>
    </message>
</context>
<context>
    <name>cm::TForm1</name>
    <message>
        <source>Запустить</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Длительность</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Дельта t</source>
        <translation>Delta t</translation>
    </message>
    <message>
        <source>Запустить сначала</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Уравнения движения</source>
        <translation>Equations of motion</translation>
    </message>
    <message>
        <source>Поступательное движение</source>
        <translation>Translational motion</translation>
    </message>
    <message>
        <source>Вращательное движение</source>
        <translation>Rotational motion</translation>
    </message>
    <message>
        <source>Коэффициенты уравнений</source>
        <translation>Equation coefficients</translation>
    </message>
    <message>
        <source>Текушее время</source>
        <translation>Current time</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Альфа</source>
        <translation>α</translation>
    </message>
    <message>
        <source>Бета</source>
        <translation>β</translation>
    </message>
    <message>
        <source>Гама</source>
        <translation>γ</translation>
    </message>
    <message>
        <source>Угол</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Бета(p)</source>
        <translation>β(p)</translation>
    </message>
    <message>
        <source>Гама(p)</source>
        <translation>γ(p)</translation>
    </message>
    <message>
        <source>Координаты точки</source>
        <translation>Point coordinates</translation>
    </message>
</context>
<context>
    <name>cm::Units</name>
    <message>
        <source>м</source>
        <translation>m</translation>
    </message>
    <message>
        <source>м/с</source>
        <translation>m/s</translation>
    </message>
    <message>
        <source>м/с²</source>
        <translation>m/s²</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Спрашиваемые значения</source>
        <translation>Values asked for</translation>
    </message>
</context>
<context>
    <name>cm::VariantActions</name>
    <message>
        <source>Открыть вариант…</source>
        <translation>Open Variant…</translation>
    </message>
    <message>
        <source>Сохранить вариант…</source>
        <translation>Save Variant…</translation>
    </message>
    <message>
        <source>Сбросить к исходным</source>
        <translation>Reset to Start Values</translation>
    </message>
    <message>
        <source>Вариант не открыт: файл «%1» — %2</source>
        <translation>Variant not opened: file “%1”: %2</translation>
    </message>
    <message>
        <source>Вариант не сохранён: файл «%1» — %2</source>
        <translation>Variant not saved: file “%1”: %2</translation>
    </message>
    <message>
        <source>Вариант</source>
        <translation>Variant</translation>
    </message>
    <message>
        <source>Вариант — %1</source>
        <translation>Variant: %1</translation>
    </message>
    <message>
        <source>Варианты (*.%1);;Все файлы (*)</source>
        <translation>Variants (*.%1);;All files (*)</translation>
    </message>
    <message>
        <source>Открыть вариант</source>
        <translation>Open Variant</translation>
    </message>
    <message>
        <source>Сохранить вариант</source>
        <translation>Save Variant</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Примечание:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Выбрать файл…</source>
        <translation>Choose File…</translation>
    </message>
    <message>
        <source>вариант</source>
        <translation>variant</translation>
    </message>
    <message>
        <source>без проверки</source>
        <translation>no check</translation>
    </message>
    <message>
        <source>Момент проверки решения t1, с</source>
        <translation>Moment t1 of the solution’s check, s</translation>
    </message>
    <message>
        <source>Проверка при t1, с:</source>
        <translation>Check at t1, s:</translation>
    </message>
    <message>
        <source>Спрашиваются:</source>
        <translation>Asked for:</translation>
    </message>
    <message>
        <source>Момент проверки должен быть конечным неотрицательным числом секунд: «%1»</source>
        <translation>The moment of the check must be a finite, non-negative number of seconds: “%1”</translation>
    </message>
</context>
<context>
    <name>cm::VariantFile</name>
    <message>
        <source>null</source>
        <translation>null</translation>
    </message>
    <message>
        <source>логическое значение %1</source>
        <translation>the logical value %1</translation>
    </message>
    <message>
        <source>число %1</source>
        <translation>the number %1</translation>
    </message>
    <message>
        <source>массив</source>
        <translation>an array</translation>
    </message>
    <message>
        <source>объект</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>текст «%1»</source>
        <translation>the text “%1”</translation>
    </message>
    <message>
        <source>объект не закрыт скобкой «}»</source>
        <translation>an object is not closed with “}”</translation>
    </message>
    <message>
        <source>после имени нет двоеточия</source>
        <translation>no colon after a name</translation>
    </message>
    <message>
        <source>массив не закрыт скобкой «]»</source>
        <translation>an array is not closed with “]”</translation>
    </message>
    <message>
        <source>между значениями нет запятой</source>
        <translation>no comma between values</translation>
    </message>
    <message>
        <source>здесь не может стоять такое значение</source>
        <translation>no such value can stand here</translation>
    </message>
    <message>
        <source>файл обрывается на числе</source>
        <translation>the file ends inside a number</translation>
    </message>
    <message>
        <source>неверно записано число</source>
        <translation>a number is written wrongly</translation>
    </message>
    <message>
        <source>неверная последовательность с «\» в тексте</source>
        <translation>a wrong sequence with “\” in a text</translation>
    </message>
    <message>
        <source>текст не в кодировке UTF-8</source>
        <translation>a text is not in UTF-8</translation>
    </message>
    <message>
        <source>текст не закрыт кавычкой</source>
        <translation>a text is not closed with a quotation mark</translation>
    </message>
    <message>
        <source>ожидался объект { … }</source>
        <translation>an object { … } was expected</translation>
    </message>
    <message>
        <source>слишком глубокая вложенность</source>
        <translation>nested too deeply</translation>
    </message>
    <message>
        <source>лишнее после конца документа</source>
        <translation>something more after the end of the document</translation>
    </message>
    <message>
        <source>ошибка записи JSON в строке %1, знак %2: %3</source>
        <translation>JSON error in line %1, character %2: %3</translation>
    </message>
    <message>
        <source>файл больше 1 МиБ</source>
        <translation>the file is larger than 1 MiB</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>файл не в кодировке UTF-8 (похоже, в UTF-16)</source>
        <translation>the file is not in UTF-8 (it looks like UTF-16)</translation>
    </message>
    <message>
        <source>в файле не объект JSON { … }</source>
        <translation>the file holds no JSON object { … }</translation>
    </message>
    <message>
        <source>это не файл варианта: в нём нет «format»: «%1»</source>
        <translation>this is not a variant file: it has no “format”: “%1”</translation>
    </message>
    <message>
        <source>не указана версия формата («version»)</source>
        <translation>the format&apos;s version (“version”) is not given</translation>
    </message>
    <message>
        <source>версия формата — %1, а программа читает версию %2</source>
        <translation>the format&apos;s version is %1, and the program reads version %2</translation>
    </message>
    <message>
        <source>«%1» — не текст, а %2</source>
        <translation>“%1” is not a text but %2</translation>
    </message>
    <message>
        <source>нет раздела «fields» с текстами полей</source>
        <translation>there is no “fields” section with the fields&apos; texts</translation>
    </message>
    <message>
        <source>«fields» — не объект { … }, а %1</source>
        <translation>“fields” is not an object { … } but %1</translation>
    </message>
    <message>
        <source>в разделе «fields» нет поля «%1»</source>
        <translation>the “fields” section has no field “%1”</translation>
    </message>
    <message>
        <source>поле «%1» — не текст, а %2; текст пишется в кавычках</source>
        <translation>the field “%1” is not a text but %2; a text is written in quotation marks</translation>
    </message>
    <message>
        <source>поле «%1» — двухклеточное: в нём ровно два знака (пробел — пустая клетка), а не «%2»</source>
        <translation>the field “%1” has two cells: it holds exactly two characters (a space for a blank cell), not “%2”</translation>
    </message>
    <message>
        <source>в поле «%1» %2 знаков, а поле вмещает не больше %3</source>
        <translation>the field “%1” has %2 characters, and it holds no more than %3</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>такого файла нет</source>
        <translation>there is no such file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>символические ссылки на файл замкнуты в кольцо</source>
        <translation>the symbolic links to the file form a loop</translation>
    </message>
    <message>
        <source>файл не открывается для чтения: %1</source>
        <translation>the file cannot be opened for reading: %1</translation>
    </message>
    <message>
        <source>файл больше 1 МиБ: %1 байт</source>
        <translation>the file is larger than 1 MiB: %1 bytes</translation>
    </message>
    <message>
        <source>файл не читается: %1</source>
        <translation>the file cannot be read: %1</translation>
    </message>
    <message>
        <source>вариант занял бы больше 1 МиБ</source>
        <translation>the variant would take more than 1 MiB</translation>
    </message>
    <message>
        <source>файл не записан: %1</source>
        <translation>the file was not written: %1</translation>
    </message>
    <message>
        <source>«check» — не объект { … }, а %1</source>
        <translation>“check” is not an object { … } but %1</translation>
    </message>
    <message>
        <source>в разделе «check» нет момента времени «t1»</source>
        <translation>the “check” section has no moment “t1”</translation>
    </message>
    <message>
        <source>«%1» в разделе «check» — %2: момент и значения пишутся текстом в кавычках, значения — списком [ … ]</source>
        <translation>“%1” in the “check” section is %2: the moment and the values are texts in quotation marks, the values a list [ … ]</translation>
    </message>
</context>
<context>
    <name>cm::VideoRecorder</name>
    <message>
        <source>недопустимые параметры</source>
        <translation>invalid parameters</translation>
    </message>
    <message>
        <source>в библиотеках FFmpeg этой системы нет кодировщика для этого формата</source>
        <translation>this system’s FFmpeg libraries have no encoder for this format</translation>
    </message>
    <message>
        <source>кодировщик не принял параметры записи</source>
        <translation>the encoder did not accept the recording settings</translation>
    </message>
    <message>
        <source>файл не открывается для записи</source>
        <translation>the file cannot be opened for writing</translation>
    </message>
    <message>
        <source>не удалось закодировать кадр</source>
        <translation>a frame could not be encoded</translation>
    </message>
    <message>
        <source>не удалось записать данные в файл</source>
        <translation>the data could not be written to the file</translation>
    </message>
    <message>
        <source>не удалось дописать конец файла</source>
        <translation>the end of the file could not be written</translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>не удалось создать контекст OpenGL</source>
        <translation>no OpenGL context could be created</translation>
    </message>
    <message>
        <source>не удалось сделать контекст OpenGL текущим</source>
        <translation>the OpenGL context could not be made current</translation>
    </message>
    <message>
        <source>OpenGL не поддерживает кадровые буферы</source>
        <translation>OpenGL does not support framebuffer objects</translation>
    </message>
    <message>
        <source>OpenGL не даёт кадрового буфера такого размера (%1)</source>
        <translation>OpenGL gives no framebuffer of this size (%1)</translation>
    </message>
    <message>
        <source>не найден модуль записи видео (%1)</source>
        <translation>the video recording module was not found (%1)</translation>
    </message>
    <message>
        <source>Запись видео</source>
        <translation>Record Video</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>Файл:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>MP4 (H.264)</source>
        <translation>MP4 (H.264)</translation>
    </message>
    <message>
        <source>WebM (VP9)</source>
        <translation>WebM (VP9)</translation>
    </message>
    <message>
        <source>Формат:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Начало, с:</source>
        <translation>Start, s:</translation>
    </message>
    <message>
        <source>Конец, с:</source>
        <translation>End, s:</translation>
    </message>
    <message>
        <source>как в окне: %1 × %2</source>
        <translation>as in the window: %1 × %2</translation>
    </message>
    <message>
        <source>другой:</source>
        <translation>other:</translation>
    </message>
    <message>
        <source>Размер кадра:</source>
        <translation>Frame size:</translation>
    </message>
    <message>
        <source>Векторы и траектории, как в окне</source>
        <translation>Vectors and paths, as in the window</translation>
    </message>
    <message>
        <source>В окне не включено ни одно построение</source>
        <translation>Nothing is switched on in the window</translation>
    </message>
    <message>
        <source>Время t в углу кадра</source>
        <translation>Time t in the corner of the frame</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Видео MP4 (*.mp4)</source>
        <translation>MP4 video (*.mp4)</translation>
    </message>
    <message>
        <source>Видео WebM (*.webm)</source>
        <translation>WebM video (*.webm)</translation>
    </message>
    <message>
        <source>Записать видео</source>
        <translation>Record Video</translation>
    </message>
    <message>
        <source>Начало и конец — числа секунд.</source>
        <translation>The start and the end are numbers of seconds.</translation>
    </message>
    <message>
        <source>Между началом и концом нет ни одного шага часов.</source>
        <translation>There is not a single clock step between the start and the end.</translation>
    </message>
    <message>
        <source>Кадров: %1, по одному на шаг часов %2 с; частота %3 кадр/с, длительность %4 с.</source>
        <translation>Frames: %1, one per clock step of %2 s; %3 frames/s, %4 s long.</translation>
    </message>
    <message>
        <source>не указан файл</source>
        <translation>no file is given</translation>
    </message>
    <message>
        <source>Файл «%1» уже есть. Заменить его?</source>
        <translation>The file “%1” already exists. Replace it?</translation>
    </message>
    <message>
        <source>Не удалось записать видео «%1»: %2.</source>
        <translation>Could not record the video “%1”: %2.</translation>
    </message>
    <message>
        <source>конец записи должен быть позже её начала</source>
        <translation>the end of the recording must come after its start</translation>
    </message>
    <message>
        <source>больше %1 кадров; сократите время записи или увеличьте шаг</source>
        <translation>more than %1 frames; shorten the recording or make the step larger</translation>
    </message>
    <message>
        <source>при шаге %1 с часы не доходят от начала до конца</source>
        <translation>with a step of %1 s the clock does not get from the start to the end</translation>
    </message>
    <message>
        <source>кадр размером %1 × %2 слишком мал</source>
        <translation>a frame of %1 × %2 is too small</translation>
    </message>
    <message>
        <source>не удалось подготовить кадр %1 × %2: %3</source>
        <translation>a frame of %1 × %2 could not be prepared: %3</translation>
    </message>
    <message>
        <source>не удалось создать файл в папке «%1»: %2</source>
        <translation>no file could be created in the folder “%1”: %2</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Запись в «%1»</source>
        <translation>Recording to “%1”</translation>
    </message>
    <message>
        <source>t = %1 с</source>
        <translation>t = %1 s</translation>
    </message>
    <message>
        <source>Запись в «%1»: кадр %2 из %3, t = %4 с</source>
        <translation>Recording to “%1”: frame %2 of %3, t = %4 s</translation>
    </message>
    <message>
        <source>не удалось дать файлу его имя: %1</source>
        <translation>the file could not be given its name: %1</translation>
    </message>
    <message>
        <source>Не хватит памяти: %1.</source>
        <translation>Not enough memory: %1.</translation>
    </message>
    <message>
        <source>для кадра %1 × %2 нужно около %3 МиБ памяти, а свободно %4 МиБ</source>
        <translation>a %1 × %2 frame needs about %3 MiB of memory, and %4 MiB is free</translation>
    </message>
</context>
</TS>
