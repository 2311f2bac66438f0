#pragma once
// A variant: the texts of the window's fifteen fields exactly as they stand,
// with an optional title and note, kept in a small JSON file (the format is
// described in docs/variant-format.md). Reading is all or nothing: a file
// that breaks any rule gives one fault and no variant. Qt Core only, so the
// fuzz build can take this file (and the safe save it calls) on its own.

#include <QByteArray>
#include <QString>

#include <array>
#include <span>

namespace cm {

// The window's fields, in the order the file lists them: the time panel, the
// coefficients of the laws, then the point and its pivot.
enum class VariantField : int {
    Duration, // run length, Edit5
    TimeStep, // dt, MaskEdit4
    A1,       // MaskEdit1
    K1,       // MaskEdit2
    B1,       // MaskEdit3
    Fi0,      // MaskEdit5
    A2,       // MaskEdit6
    K2,       // MaskEdit7
    B2,       // MaskEdit8
    Alpha,    // Edit2
    Beta,     // Edit3
    Gamma,    // Edit4
    Angle,    // Edit1: shown and editable, read by nothing
    BetaP,    // pivot's beta, Edit6
    GammaP,   // pivot's gamma, MaskEdit9
    Count
};
inline constexpr int kVariantFieldCount = static_cast<int>(VariantField::Count);

struct VariantFieldInfo {
    VariantField field;
    const char* key;       // the member's name in the file
    const char* component; // the window's component that holds the text
    bool twoCell;          // a two-cell digit box rather than a plain one
};
// In the order of VariantField.
std::span<const VariantFieldInfo, kVariantFieldCount> VariantFields();

// The largest file that is read, and the longest text a plain box holds (the
// line edit's own limit; a longer text would be cut when loaded).
inline constexpr qint64 kMaxVariantFileBytes = 1024 * 1024;
inline constexpr qsizetype kMaxPlainFieldLength = 32767;

inline constexpr char kVariantFormatName[] = "composite-motion-variant";
inline constexpr int kVariantFormatVersion = 1;
inline constexpr char kVariantFileSuffix[] = "cmvariant";

struct Variant {
    std::array<QString, kVariantFieldCount> texts;
    QString title;
    QString note;

    QString& text(VariantField f) { return texts[static_cast<size_t>(f)]; }
    const QString& text(VariantField f) const { return texts[static_cast<size_t>(f)]; }
    friend bool operator==(const Variant&, const Variant&) = default;
};

// Whether a two-cell box holds `text` exactly, so that it reads back the same:
// two characters, a space standing for a blank cell, none of them U+0000
// (the box's own mark of a blank cell) or half of a surrogate pair.
bool FitsTwoCellBox(const QString& text);

// Reads the bytes of a variant file. On success fills `out` and returns true;
// otherwise leaves `out` as it was, sets `fault` to one Russian sentence that
// names what is wrong (not the file: the caller knows it) and returns false.
bool ReadVariant(const QByteArray& bytes, Variant& out, QString& fault);

// The file's bytes for `variant`: indented UTF-8 JSON, members in a fixed
// order, an empty title or note left out.
QByteArray WriteVariant(const Variant& variant);

// Reads the file at `path` (at most kMaxVariantFileBytes) with ReadVariant.
bool LoadVariantFile(const QString& path, Variant& out, QString& fault);

// Writes the file through a temporary that replaces `path` only once it is
// complete, so a failed save leaves what was there before.
bool SaveVariantFile(const QString& path, const Variant& variant, QString& fault);

} // namespace cm
