// Fuzzes the variant reader. The input is the bytes of a file. Whether it is a
// variant is decided a second time here, from the format's rules, over the
// document as Qt's JSON reader sees it; the texts a two-cell box can hold are
// those that load into the box's cells (cm::MaskedCells, as the window loads
// them) and read back unchanged.
//
// Checked for every input: the reader agrees with that second reading; when
// it refuses, the variant it was given is untouched and the fault is one short
// sentence; when it accepts, all fifteen texts, the title and the note are the
// file's, and the variant written back reads back the same.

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
#include "study/variant_file.h"

namespace {

using cm::Variant;
using cm::VariantField;

// The members of the format, as docs/variant-format.md lists them.
struct Member {
    const char* key;
    VariantField field;
    bool twoCell;
};
constexpr Member kMembers[] = {
    {"duration", VariantField::Duration, false}, {"dt", VariantField::TimeStep, false},
    {"a1", VariantField::A1, true},              {"k1", VariantField::K1, true},
    {"b1", VariantField::B1, true},              {"fi0", VariantField::Fi0, true},
    {"a2", VariantField::A2, true},              {"k2", VariantField::K2, true},
    {"b2", VariantField::B2, true},              {"alpha", VariantField::Alpha, true},
    {"beta", VariantField::Beta, true},          {"gamma", VariantField::Gamma, true},
    {"angle", VariantField::Angle, false},       {"betaP", VariantField::BetaP, false},
    {"gammaP", VariantField::GammaP, true},
};
static_assert(std::size(kMembers) == cm::kVariantFieldCount);

// What a two-cell box shows after loading `text`, read back as the program
// reads it: the window's own path, toUcs4 in and fromUcs4 out.
QString ThroughTheBox(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    const std::u32string in(ucs4.begin(), ucs4.end());
    const std::u32string out = cm::MaskedFieldText(cm::MaskedCells(in));
    return QString::fromUcs4(out.data(), static_cast<qsizetype>(out.size()));
}

// The second reading: the variant the bytes hold, or false.
bool Expected(const QByteArray& bytes, Variant& v) {
    if (bytes.size() > 1024 * 1024) return false;
    QJsonParseError error;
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

std::string Show(const QString& s) {
    return cm::fuzz::Escaped(s.toUtf8().toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto input = [&] { return "input " + cm::fuzz::Escaped(bytes.toStdString()); };

    Variant sentinel;
    sentinel.texts.fill(QStringLiteral("unchanged"));
    sentinel.title = QStringLiteral("title before");
    sentinel.note = QStringLiteral("note before");

    Variant got = sentinel;
    QString fault;
    const bool read = cm::ReadVariant(bytes, got, fault);

    Variant want;
    const bool valid = Expected(bytes, want);
    CM_CHECK(read == valid, input() + (read ? " was read" : " was refused: " + Show(fault)));
    if (!read) {
        CM_CHECK(got == sentinel, input() + ": a refused file changed the variant");
        CM_CHECK(!fault.isEmpty() && fault.size() < 400 && !fault.contains(QLatin1Char('\n')),
                 input() + ": fault " + Show(fault));
        return 0;
    }
    CM_CHECK(fault.isEmpty(), input() + ": read, with fault " + Show(fault));
    for (const Member& m : kMembers)
        CM_CHECK(got.text(m.field) == want.text(m.field),
                 input() + ": " + m.key + " is " + Show(got.text(m.field)) + ", the file says " +
                     Show(want.text(m.field)));
    CM_CHECK(got.title == want.title && got.note == want.note, input() + ": title or note");

    // Escapes can make the written file longer than the one read; past the
    // limit the program refuses to save it, so it need not read back.
    const QByteArray written = cm::WriteVariant(got);
    if (written.size() > cm::kMaxVariantFileBytes) return 0;
    Variant back;
    QString again;
    CM_CHECK(cm::ReadVariant(written, back, again),
             input() + ": written back, it is refused: " + Show(again));
    CM_CHECK(back == got, input() + ": written back, it reads otherwise");
    return 0;
}
