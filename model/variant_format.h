#pragma once
// The rules of a variant file (docs/variant-format.md), in plain C++ so that
// every edition of the program reads and writes the same files: the texts of
// the fifteen fields (model/fields.h), an optional title and note, in a small
// JSON file. Reading is all or nothing: a file that breaks any rule gives one
// fault and no variant. The fault is a code with what it names; the words are
// the interface's (study/variant_file).
//
// Texts are UTF-8, in and out. A box can hold a lone half of a surrogate pair
// (a file may name one as "\ud800"); such a half is kept as its three-byte
// form (ED A0 80), which Utf16FromUtf8 turns back into the half.
//
// The JSON reading is the one the program has always had: besides strict
// JSON it takes what users' files have been read with so far (an unknown
// escape stands for its letter, control characters may stand raw in a text,
// "1." and ".5" are numbers, a lone surrogate escape is kept), and it reports
// a syntax fault at the same place, by the same kind.

#include "model/fields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cm {

// The largest file that is read, and the longest text a plain box holds in
// UTF-16 code units (the line edit's own limit).
inline constexpr std::int64_t kMaxVariantFileBytes = 1024 * 1024;
inline constexpr std::int64_t kMaxPlainFieldLength = 32767;

inline constexpr char kVariantFormatName[] = "composite-motion-variant";
inline constexpr int kVariantFormatVersion = 1;
inline constexpr char kVariantFileSuffix[] = "cmvariant";

struct VariantTexts {
    std::array<std::string, kFieldIdCount> texts;
    std::string title;
    std::string note;

    std::string& text(FieldId f) { return texts[static_cast<std::size_t>(f)]; }
    const std::string& text(FieldId f) const { return texts[static_cast<std::size_t>(f)]; }
    friend bool operator==(const VariantTexts&, const VariantTexts&) = default;
};

// Where the JSON reading stopped, by kind.
enum class JsonSyntax {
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
};

enum class VariantFault {
    TooLarge,        // more than kMaxVariantFileBytes
    Empty,           // nothing but white space
    Utf16,           // the bytes are UTF-16, not UTF-8
    Syntax,          // `syntax`, at `line` and `column`
    NotObject,       // the document is an array
    NotVariant,      // no "format" naming this format
    NoVersion,       // no "version"
    WrongVersion,    // "version" is `value`
    MemberNotText,   // "title" or "note" (`key`) is `value`
    NoFields,        // no "fields"
    FieldsNotObject, // "fields" is `value`
    MissingField,    // field `key` is not in "fields"
    FieldNotText,    // field `key` is `value`
    NotTwoCells,     // two-cell field `key` holds `value.text`
    TooLongForBox,   // plain field `key` holds `length` UTF-16 code units
};

// A JSON value as a fault names it.
struct JsonShape {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
};

struct VariantReadFault {
    VariantFault fault = VariantFault::Empty;
    JsonSyntax syntax = JsonSyntax::IllegalValue;
    // Counted from 1 as an editor counts them: lines by '\n', characters by
    // UTF-8 sequence, at the character the reading stopped at.
    int line = 0;
    int column = 0;
    std::string key;
    JsonShape value;
    std::int64_t length = 0;
};

// Reads the bytes of a variant file. On success fills `out` and returns true;
// otherwise leaves `out` as it was, fills `fault` and returns false.
bool ReadVariantJson(std::string_view bytes, VariantTexts& out, VariantReadFault& fault);

// The file's bytes: indented UTF-8 JSON, members in a fixed order, an empty
// title or note left out, each text escaped only where JSON needs it.
std::string WriteVariantJson(const VariantTexts& variant);

// Whether a two-cell box holds `text` exactly, so that it reads back the
// same: two characters, a space standing for a blank cell, none of them
// U+0000 (the box's own mark of a blank cell) or half of a surrogate pair.
bool FitsTwoCellBox(std::u16string_view text);

// UTF-8 and UTF-16, a lone surrogate kept as its three-byte form both ways;
// a byte that is no part of UTF-8 reads as U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace cm
