#pragma once
// A variant as the window holds it: the texts of its fifteen fields exactly
// as they stand, with an optional title and note. The file's rules are
// model/variant_format's; this is their Qt face: the file read from and
// written to disk, QString texts, and each fault in the interface's words.
// Qt Core only, so that the fuzz build can take it on its own.

#include "model/fields.h"
#include "model/variant_format.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <span>

namespace cm {

// The window's fields, in the order the file lists them (model/fields.h).
using VariantField = FieldId;
inline constexpr int kVariantFieldCount = kFieldIdCount;

struct VariantFieldInfo {
    VariantField field;
    const char* key;       // the member's name in the file
    const char* component; // the window's component that holds the text
    bool twoCell;          // a two-cell digit box rather than a plain one
};
// In the order of VariantField.
std::span<const VariantFieldInfo, kVariantFieldCount> VariantFields();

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
// otherwise leaves `out` as it was, sets `fault` to one sentence in the
// interface language that names what is wrong (not the file: the caller knows
// it) and returns false.
bool ReadVariant(const QByteArray& bytes, Variant& out, QString& fault);

// The file's bytes for `variant`: indented UTF-8 JSON, members in a fixed
// order, an empty title or note left out.
QByteArray WriteVariant(const Variant& variant);

// Reads the file at `path` (at most kMaxVariantFileBytes) with ReadVariant.
bool LoadVariantFile(const QString& path, Variant& out, QString& fault);
// The same for a path given as the system's bytes (a name from the command
// line, which need not be in the locale's encoding).
bool LoadVariantFile(const QByteArray& nativePath, Variant& out, QString& fault);

// A path given as the system's bytes, for a message: what is UTF-8 as it
// reads, any other byte as \xNN.
QString ShownPath(const QByteArray& nativePath);

// Writes the file through a temporary that replaces `path` only once it is
// complete, so a failed save leaves what was there before.
bool SaveVariantFile(const QString& path, const Variant& variant, QString& fault);

} // namespace cm
