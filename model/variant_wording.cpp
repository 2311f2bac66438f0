/*
 * Turns the faults of reading or saving a variant file into words in two steps: first a tree of
 * VariantWords, then one string. The functions that take a fault, a size or a reason pick a
 * pattern from kTexts by its Text index and hang the arguments under it, either verbatim values or
 * further patterns. SayVariantWords then walks the tree, translating each pattern and putting its
 * arguments into the numbered places. Because the tree holds source texts, the same fault can be
 * said again in another language. The order of kTexts and of the Text enumerators must agree.
 */
#include "model/variant_wording.h"

#include <array>
#include <cstdio>

// Marks a text for the translations: lupdate reads this file as it reads the
// window's, and the text itself is the Russian source.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace cm {

namespace {

// The place of each entry is its Text value, so a new text goes in at the same place in both
// lists. The source text is also the key its translation is looked up by, so rewording one here
// parts it from its translation. The numbers %1, %2, %3 follow the order of the arguments given to
// Say.
constexpr std::array kTexts = {
    QT_TRANSLATE_NOOP("cm::VariantFile", "null"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "логическое значение %1"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "число %1"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "массив"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "объект"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "текст «%1»"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "объект не закрыт скобкой «}»"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "после имени нет двоеточия"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "массив не закрыт скобкой «]»"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "между значениями нет запятой"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "здесь не может стоять такое значение"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "файл обрывается на числе"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "неверно записано число"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "неверная последовательность с «\\» в тексте"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "текст не в кодировке UTF-8"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "текст не закрыт кавычкой"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "ожидался объект { … }"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "слишком глубокая вложенность"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "лишнее после конца документа"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "ошибка записи JSON в строке %1, знак %2: %3"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "файл больше 1 МиБ"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "файл пуст"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "файл не в кодировке UTF-8 (похоже, в UTF-16)"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "в файле не объект JSON { … }"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "это не файл варианта: в нём нет «format»: «%1»"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "не указана версия формата («version»)"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "версия формата — %1, а программа читает версию %2"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "«%1» — не текст, а %2"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "нет раздела «fields» с текстами полей"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "«fields» — не объект { … }, а %1"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "в разделе «fields» нет поля «%1»"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "поле «%1» — не текст, а %2; текст пишется в кавычках"),
    QT_TRANSLATE_NOOP("cm::VariantFile",
                      "поле «%1» — двухклеточное: в нём ровно два знака (пробел — пустая "
                      "клетка), а не «%2»"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "«check» — не объект { … }, а %1"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "в разделе «check» нет момента времени «t1»"),
    QT_TRANSLATE_NOOP("cm::VariantFile",
                      "«%1» в разделе «check» — %2: момент и значения пишутся текстом в "
                      "кавычках, значения — списком [ … ]"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "в поле «%1» %2 знаков, а поле вмещает не больше %3"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "файл больше 1 МиБ: %1 байт"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "вариант занял бы больше 1 МиБ"),
    QT_TRANSLATE_NOOP("cm::VariantFile", "файл не читается: %1"),
};

// The texts by their place in kTexts, so that each is written once.
enum Text : std::size_t {
    // Down to String: what a JSON value is, picked by Describe and set inside a longer message.
    Null,
    Boolean,
    Number,
    Array,
    Object,
    String,
    // Down to GarbageAtEnd: the kinds of syntax fault, picked by SyntaxText and set into the %3 of
    // Syntax.
    UnterminatedObject,
    MissingNameSeparator,
    UnterminatedArray,
    MissingValueSeparator,
    IllegalValue,
    TerminationByNumber,
    IllegalNumber,
    IllegalEscapeSequence,
    IllegalUtf8String,
    UnterminatedString,
    MissingObject,
    DeepNesting,
    GarbageAtEnd,
    Syntax,
    TooLarge,
    Empty,
    Utf16,
    NotObject,
    NotVariant,
    NoVersion,
    WrongVersion,
    MemberNotText,
    NoFields,
    FieldsNotObject,
    MissingField,
    FieldNotText,
    NotTwoCells,
    CheckNotObject,
    CheckNoMoment,
    CheckPartWrong,
    TooLongForBox,
    // The last three texts answer to no VariantFault; the functions near the end of the file use
    // them directly.
    FileTooLarge,
    TooLargeToSave,
    Unreadable,
    TextCount
};
// Catches a text added to one list and not to the other. It compares only the counts, so two
// entries swapped in one list still compile and give the wrong message.
static_assert(TextCount == kTexts.size());

// Builds a pattern to be translated when it is said; `args` fill %1, %2 and so on in their order.
VariantWords Say(Text text, std::vector<VariantWords> args = {}) {
    return VariantWords{kTexts[text], false, std::move(args), kVariantWordsContext};
}

// Builds words that are neither translated nor searched for places, so a "%1" inside a user's text
// or a key comes out as it stands.
VariantWords Verbatim(std::string text) {
    return VariantWords{std::move(text), true, {}, kVariantWordsContext};
}

VariantWords Verbatim(std::int64_t n) {
    return Verbatim(std::to_string(n));
}

// A text quoted in a fault: its first 24 UTF-16 units, control characters
// made visible, an ellipsis for the rest.
std::string Shown(const std::string& text) {
    // Counted in UTF-16 units rather than bytes, so a Cyrillic letter, two bytes in UTF-8, counts
    // as one.
    constexpr std::size_t kShown = 24;
    const std::u16string utf16 = Utf16FromUtf8(text);
    std::u16string out;
    for (std::size_t i = 0; i < utf16.size() && i < kShown; ++i) {
        const char16_t c = utf16[i];
        out += c < 0x20 || c == 0x7F ? u'\uFFFD' : c;
    }
    // A text of exactly 24 units gets no ellipsis; one of 30 units shows 24 and then the ellipsis.
    if (utf16.size() > kShown) out += u'\u2026';
    return Utf8FromUtf16(out);
}

// A number as the window has always written it: six significant digits, an
// exponent where they do not reach, no sign on zero.
std::string NumberText(double v) {
    // Not idle: negative zero compares equal to 0, and the assignment drops its sign. Without it
    // "%g" would write "-0".
    if (v == 0) v = 0;
    char buffer[48];
    // 2 gives "2", 2.5 gives "2.5" and 1234567 gives "1.23457e+06". Six digits keep the longest
    // result far below the buffer's size.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// What a value that should have been a text is.
VariantWords Describe(const JsonShape& v) {
    switch (v.kind) {
    case JsonShape::Kind::Null:
        return Say(Null);
    case JsonShape::Kind::Bool:
        return Say(Boolean, {Verbatim(v.boolean ? "true" : "false")});
    case JsonShape::Kind::Number:
        return Say(Number, {Verbatim(NumberText(v.number))});
    case JsonShape::Kind::Array:
        return Say(Array);
    case JsonShape::Kind::Object:
        return Say(Object);
    case JsonShape::Kind::String:
        return Say(String, {Verbatim(Shown(v.text))});
    }
    // Reached only by a kind outside the enumeration; it adds nothing to the message.
    return Verbatim(std::string());
}

// Maps by name, so the order of JsonSyntax may change without touching kTexts. With no default in
// the switch, a compiler can warn of a kind left out.
Text SyntaxText(JsonSyntax syntax) {
    switch (syntax) {
    case JsonSyntax::UnterminatedObject:
        return UnterminatedObject;
    case JsonSyntax::MissingNameSeparator:
        return MissingNameSeparator;
    case JsonSyntax::UnterminatedArray:
        return UnterminatedArray;
    case JsonSyntax::MissingValueSeparator:
        return MissingValueSeparator;
    case JsonSyntax::IllegalValue:
        return IllegalValue;
    case JsonSyntax::TerminationByNumber:
        return TerminationByNumber;
    case JsonSyntax::IllegalNumber:
        return IllegalNumber;
    case JsonSyntax::IllegalEscapeSequence:
        return IllegalEscapeSequence;
    case JsonSyntax::IllegalUtf8String:
        return IllegalUtf8String;
    case JsonSyntax::UnterminatedString:
        return UnterminatedString;
    case JsonSyntax::MissingObject:
        return MissingObject;
    case JsonSyntax::DeepNesting:
        return DeepNesting;
    case JsonSyntax::GarbageAtEnd:
        return GarbageAtEnd;
    }
    return IllegalValue;
}

// Adds the words to the end of `out`, calling itself for each argument, so nested patterns are
// translated on their own and with their own context. With an empty `translate` the source text is
// used.
void Append(const VariantWords& words, const TranslateVariantText& translate, std::string& out) {
    if (words.verbatim) {
        out += words.text;
        return;
    }
    const std::string pattern = translate ? translate(words.context, words.text) : words.text;
    // %1 to %99, as the window's texts number their places; a place with no
    // argument stays as it is written.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // False past the end of the pattern, so a '%' standing last is copied like any other
        // character.
        const auto digit = [&](std::size_t at) {
            return at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9';
        };
        if (pattern[i] == '%' && digit(i + 1)) {
            std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
            std::size_t length = 2;
            // A second digit is always taken into the number: "%12" means the twelfth argument,
            // not the first followed by a 2.
            if (digit(i + 2)) {
                n = n * 10 + static_cast<std::size_t>(pattern[i + 2] - '0');
                length = 3;
            }
            // %0 and numbers beyond the arguments fail here. Only the '%' is then copied below,
            // and the digits follow in the next turns of the loop.
            if (n >= 1 && n <= words.args.size()) {
                Append(words.args[n - 1], translate, out);
                // The loop's own ++i steps over the last character of the place, hence one less
                // than its length.
                i += length - 1;
                continue;
            }
        }
        out += pattern[i];
    }
}

} // namespace

// Reads only those members of the fault that its kind needs. The arguments stand in the order of
// the pattern's places, so changing one means changing the other.
VariantWords VariantFaultWords(const VariantReadFault& fault) {
    switch (fault.fault) {
    case VariantFault::TooLarge:
        return Say(TooLarge);
    case VariantFault::Empty:
        return Say(Empty);
    case VariantFault::Utf16:
        return Say(Utf16);
    case VariantFault::Syntax:
        return Say(Syntax,
                   {Verbatim(fault.line), Verbatim(fault.column), Say(SyntaxText(fault.syntax))});
    case VariantFault::NotObject:
        return Say(NotObject);
    case VariantFault::NotVariant:
        return Say(NotVariant, {Verbatim(kVariantFormatName)});
    case VariantFault::NoVersion:
        return Say(NoVersion);
    case VariantFault::WrongVersion:
        // A version of 2 is described as «число 2», which makes «версия формата — число 2, а
        // программа читает версию 1».
        return Say(WrongVersion, {Describe(fault.value), Verbatim(kVariantFormatVersion)});
    case VariantFault::MemberNotText:
        return Say(MemberNotText, {Verbatim(fault.key), Describe(fault.value)});
    case VariantFault::NoFields:
        return Say(NoFields);
    case VariantFault::FieldsNotObject:
        return Say(FieldsNotObject, {Describe(fault.value)});
    case VariantFault::MissingField:
        return Say(MissingField, {Verbatim(fault.key)});
    case VariantFault::FieldNotText:
        return Say(FieldNotText, {Verbatim(fault.key), Describe(fault.value)});
    case VariantFault::NotTwoCells:
        // The pattern has its own quotes around %2, so the text goes in through Shown alone;
        // Describe would add the word «текст» and a second pair of quotes.
        return Say(NotTwoCells, {Verbatim(fault.key), Verbatim(Shown(fault.value.text))});
    case VariantFault::CheckNotObject:
        return Say(CheckNotObject, {Describe(fault.value)});
    case VariantFault::CheckNoMoment:
        return Say(CheckNoMoment);
    case VariantFault::CheckPartWrong:
        return Say(CheckPartWrong, {Verbatim(fault.key), Describe(fault.value)});
    case VariantFault::TooLongForBox:
        return Say(TooLongForBox, {Verbatim(fault.key), Verbatim(fault.length),
                                   Verbatim(kMaxPlainFieldLength)});
    }
    return Verbatim(std::string());
}

// Names the size in bytes, which the TooLarge fault does not carry.
VariantWords VariantFileTooLargeWords(std::int64_t bytes) {
    return Say(FileTooLarge, {Verbatim(bytes)});
}

// `reason` is shown as given, without translation, and a '%' in it is not taken for a place.
VariantWords VariantFileUnreadableWords(std::string reason) {
    return Say(Unreadable, {Verbatim(std::move(reason))});
}

VariantWords VariantTooLargeToSaveWords() {
    return Say(TooLargeToSave);
}

VariantWords VerbatimWords(std::string text) {
    return Verbatim(std::move(text));
}

// An empty `translate` gives the Russian source texts with their places filled.
std::string SayVariantWords(const VariantWords& words, const TranslateVariantText& translate) {
    std::string out;
    Append(words, translate, out);
    return out;
}

// The source patterns in Text order, places unfilled. The span looks into a constant array that
// lives as long as the program, so it may be kept.
std::span<const char* const> VariantWordingTexts() {
    return kTexts;
}

} // namespace cm
