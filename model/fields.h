#pragma once
// The window's fifteen fields, listed once. The window finds its boxes here,
// the frame its read order, the variant file its keys, the CSV its input
// columns and the tests their table of fields; nothing else lists them.

#include "model/parameters.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace cm {

// In the order a variant file lists them: the time panel, the coefficients of
// the laws, then the point and its pivot.
enum class FieldId : int {
    Duration, // run length
    TimeStep, // dt
    A1,
    K1,
    B1,
    Fi0,
    A2,
    K2,
    B2,
    Alpha,
    Beta,
    Gamma,
    Angle, // shown and editable, read by nothing
    BetaP,
    GammaP,
    Count
};
inline constexpr int kFieldIdCount = static_cast<int>(FieldId::Count);

struct FieldInfo {
    FieldId id;
    std::string_view key;       // the member's name in a variant file
    std::string_view component; // the window's box that holds the text
    bool twoCell;               // a two-cell digit box rather than a plain one
    // Where the frame reads it among the thirteen parameters; none for the run
    // length (read by the clock) and the angle (read by nothing).
    std::optional<Field> readAs;
    // The column of the CSV export that holds the value read; empty when the
    // export has none.
    std::string_view csvColumn;
};

inline constexpr std::array<FieldInfo, kFieldIdCount> kFieldTable = {{
    {FieldId::Duration, "duration", "Edit5", false, std::nullopt, ""},
    {FieldId::TimeStep, "dt", "MaskEdit4", false, Field::dt, "dt"},
    {FieldId::A1, "a1", "MaskEdit1", true, Field::a1, "a1"},
    {FieldId::K1, "k1", "MaskEdit2", true, Field::k1, "k1"},
    {FieldId::B1, "b1", "MaskEdit3", true, Field::b1, "b1"},
    {FieldId::Fi0, "fi0", "MaskEdit5", true, Field::fi0, "fi0"},
    {FieldId::A2, "a2", "MaskEdit6", true, Field::a2, "a2"},
    {FieldId::K2, "k2", "MaskEdit7", true, Field::k2, "k2"},
    {FieldId::B2, "b2", "MaskEdit8", true, Field::b2, "b2"},
    {FieldId::Alpha, "alpha", "Edit2", true, Field::alpha, "alpha"},
    {FieldId::Beta, "beta", "Edit3", true, Field::beta, "beta"},
    {FieldId::Gamma, "gamma", "Edit4", true, Field::gamma, "gamma"},
    {FieldId::Angle, "angle", "Edit1", false, std::nullopt, ""},
    {FieldId::BetaP, "betaP", "Edit6", false, Field::betaP, "beta_p"},
    {FieldId::GammaP, "gammaP", "MaskEdit9", true, Field::gammaP, "gamma_p"},
}};

constexpr const FieldInfo& InfoOf(FieldId id) {
    return kFieldTable[static_cast<std::size_t>(id)];
}

// The field the frame reads at `position`.
constexpr const FieldInfo& InfoOf(Field position) {
    for (const FieldInfo& f : kFieldTable)
        if (f.readAs == position) return f;
    // Every read position has its field (checked below); this is not reached.
    return kFieldTable[0];
}

namespace fields_detail {
constexpr bool TableIsWhole() {
    for (int i = 0; i < kFieldIdCount; ++i)
        if (static_cast<int>(kFieldTable[i].id) != i) return false;
    for (int p = 0; p < kFieldCount; ++p) {
        int found = 0;
        for (const FieldInfo& f : kFieldTable)
            if (f.readAs == static_cast<Field>(p)) ++found;
        if (found != 1) return false;
    }
    return true;
}
static_assert(TableIsWhole(), "every field in its place, every read position once");
} // namespace fields_detail

} // namespace cm
