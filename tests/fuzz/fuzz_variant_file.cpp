// Fuzzes the variant reader (model/variant_format, plain C++). The input is
// the bytes of a file. Whether it is a variant is decided a second time here,
// from the format's rules, over the document as Qt's JSON reader sees it (the
// reader the program's files have always been read with); the texts a
// two-cell box can hold are those that load into the box's cells
// (cm::MaskedCells, as the window loads them) and read back unchanged.
//
// Checked for every input: the reader agrees with that second reading; when
// it refuses, the variant it was given is untouched, and a JSON syntax fault
// is Qt's, of the same kind at the same line and character; when it accepts,
// all fifteen texts, the title and the note are the file's, and the variant
// written back reads back the same.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "model/masked_cells.h"
#include "model/variant_format.h"

#include <algorithm>
#include <array>

namespace {

using VariantField = cm::FieldId;

// The variant as Qt's reader sees it.
struct Variant {
    std::array<QString, cm::kFieldIdCount> texts;
    QString title, note;
    QString& text(VariantField f) { return texts[static_cast<std::size_t>(f)]; }
    const QString& text(VariantField f) const { return texts[static_cast<std::size_t>(f)]; }
};

// The members of the format, as docs/variant-format.md lists them.
struct Member {
    const char* key;
    VariantField field;
    bool twoCell;
};
constexpr Member kMembers[] = {
    {"duration", VariantField::Duration, false},
    {"dt", VariantField::TimeStep, false},
    {"a1", VariantField::A1, true},
    {"k1", VariantField::K1, true},
    {"b1", VariantField::B1, true},
    {"fi0", VariantField::Fi0, true},
    {"a2", VariantField::A2, true},
    {"k2", VariantField::K2, true},
    {"b2", VariantField::B2, true},
    {"alpha", VariantField::Alpha, true},
    {"beta", VariantField::Beta, true},
    {"gamma", VariantField::Gamma, true},
    {"angle", VariantField::Angle, false},
    {"betaP", VariantField::BetaP, false},
    {"gammaP", VariantField::GammaP, true},
};
static_assert(std::size(kMembers) == cm::kFieldIdCount);

// What a two-cell box shows after loading `text`, read back as the program
// reads it: the window's own path, toUcs4 in and fromUcs4 out.
QString ThroughTheBox(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    const std::u32string in(ucs4.begin(), ucs4.end());
    const std::u32string out = cm::MaskedFieldText(cm::MaskedCells(in));
    return QString::fromUcs4(out.data(), static_cast<qsizetype>(out.size()));
}

// The place of a syntax fault as the program reports it, from Qt's offset:
// the character just before it, counted from 1 by line and UTF-8 sequence.
std::pair<int, int> Place(const QByteArray& bytes, int offset) {
    const qsizetype end = std::clamp<qsizetype>(offset - 1, 0, bytes.size());
    int line = 1, column = 1;
    for (qsizetype i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// Qt's kinds of syntax fault, in the reader's terms.
bool SameKind(QJsonParseError::ParseError qt, cm::JsonSyntax ours) {
    using S = cm::JsonSyntax;
    switch (qt) {
    case QJsonParseError::UnterminatedObject:
        return ours == S::UnterminatedObject;
    case QJsonParseError::MissingNameSeparator:
        return ours == S::MissingNameSeparator;
    case QJsonParseError::UnterminatedArray:
        return ours == S::UnterminatedArray;
    case QJsonParseError::MissingValueSeparator:
        return ours == S::MissingValueSeparator;
    case QJsonParseError::IllegalValue:
        return ours == S::IllegalValue;
    case QJsonParseError::TerminationByNumber:
        return ours == S::TerminationByNumber;
    case QJsonParseError::IllegalNumber:
        return ours == S::IllegalNumber;
    case QJsonParseError::IllegalEscapeSequence:
        return ours == S::IllegalEscapeSequence;
    case QJsonParseError::IllegalUTF8String:
        return ours == S::IllegalUtf8String;
    case QJsonParseError::UnterminatedString:
        return ours == S::UnterminatedString;
    case QJsonParseError::MissingObject:
        return ours == S::MissingObject;
    case QJsonParseError::DeepNesting:
        return ours == S::DeepNesting;
    case QJsonParseError::GarbageAtEnd:
        return ours == S::GarbageAtEnd;
    default:
        return false;
    }
}

// The second reading: the variant the bytes hold, or false; `error` is Qt's
// reading of the JSON.
bool Expected(const QByteArray& bytes, Variant& v, QJsonParseError& error) {
    error = QJsonParseError();
    if (bytes.size() > 1024 * 1024) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject top = doc.object();
    const QJsonValue format = top.value("format");
    if (!format.isString() || format.toString() != QStringLiteral("composite-motion-variant"))
        return false;
    const QJsonValue version = top.value("version");
    if (!version.isDouble() || version.toDouble() != 1.0) return false;
    const QJsonValue title = top.value("title");
    const QJsonValue note = top.value("note");
    if (!(title.isUndefined() || title.isString()) || !(note.isUndefined() || note.isString()))
        return false;
    v.title = title.toString();
    v.note = note.toString();
    const QJsonValue fields = top.value("fields");
    if (!fields.isObject()) return false;
    for (const Member& m : kMembers) {
        const QJsonValue text = fields.toObject().value(m.key);
        if (!text.isString()) return false;
        const QString t = text.toString();
        if (m.twoCell ? ThroughTheBox(t) != t : t.size() > 32767) return false;
        v.text(m.field) = t;
    }
    return true;
}

QString FromUtf8(const std::string& text) {
    // Copied as it stands: QString::fromUtf16 would take a leading U+FEFF
    // for a byte order mark and drop it.
    const std::u16string utf16 = cm::Utf16FromUtf8(text);
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size()));
}

std::string Show(const QString& s) {
    return cm::fuzz::Escaped(s.toUtf8().toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string_view view(reinterpret_cast<const char*>(data), size);
    const auto input = [&] { return "input " + cm::fuzz::Escaped(bytes.toStdString()); };

    cm::VariantTexts sentinel;
    sentinel.texts.fill("unchanged");
    sentinel.title = "title before";
    sentinel.note = "note before";

    cm::VariantTexts got = sentinel;
    cm::VariantReadFault fault;
    const bool read = cm::ReadVariantJson(view, got, fault);

    Variant want;
    QJsonParseError qtError;
    const bool valid = Expected(bytes, want, qtError);
    CM_CHECK(read == valid, input() + (read ? " was read" : " was refused"));
    if (!read) {
        CM_CHECK(got == sentinel, input() + ": a refused file changed the variant");
        // Qt reads UTF-16 as a syntax fault; the reader names it.
        if (qtError.error != QJsonParseError::NoError && fault.fault != cm::VariantFault::Utf16 &&
            fault.fault != cm::VariantFault::Empty) {
            CM_CHECK(fault.fault == cm::VariantFault::Syntax,
                     input() + ": Qt finds a syntax fault, the reader does not");
            CM_CHECK(SameKind(qtError.error, fault.syntax),
                     input() + ": a syntax fault of another kind than Qt's " +
                         qtError.errorString().toStdString());
            const auto [line, column] = Place(bytes, qtError.offset);
            CM_CHECK(line == fault.line && column == fault.column,
                     input() + ": the fault is placed at " + std::to_string(fault.line) + ":" +
                         std::to_string(fault.column) + ", Qt's at " + std::to_string(line) + ":" +
                         std::to_string(column));
        }
        return 0;
    }
    for (const Member& m : kMembers)
        CM_CHECK(FromUtf8(got.text(m.field)) == want.text(m.field),
                 input() + ": " + m.key + " is " + cm::fuzz::Escaped(got.text(m.field)) +
                     ", the file says " + Show(want.text(m.field)));
    CM_CHECK(FromUtf8(got.title) == want.title && FromUtf8(got.note) == want.note,
             input() + ": title or note");

    // Escapes can make the written file longer than the one read; past the
    // limit the program refuses to save it, so it need not read back.
    const std::string written = cm::WriteVariantJson(got);
    if (static_cast<std::int64_t>(written.size()) > cm::kMaxVariantFileBytes) return 0;
    cm::VariantTexts back;
    cm::VariantReadFault again;
    CM_CHECK(cm::ReadVariantJson(written, back, again), input() + ": written back, it is refused");
    CM_CHECK(back == got, input() + ": written back, it reads otherwise");
    return 0;
}
