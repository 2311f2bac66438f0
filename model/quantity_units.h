#pragma once
// The units of what the program shows, named once for every place that
// prints them beside a value (the readouts, the plots, the check of a
// solution, the answer key).

#include <string_view>

namespace cm {

enum class QuantityUnit { Metre, MetrePerSecond, MetrePerSecondSquared, Second };

// The unit's symbol, UTF-8: Russian ("м/с²") or English ("m/s²").
constexpr std::string_view UnitSymbol(QuantityUnit unit, bool english) {
    switch (unit) {
    case QuantityUnit::Metre:
        return english ? "m" : "м";
    case QuantityUnit::MetrePerSecond:
        return english ? "m/s" : "м/с";
    case QuantityUnit::MetrePerSecondSquared:
        return english ? "m/s\u00B2" : "м/с\u00B2";
    case QuantityUnit::Second:
        return english ? "s" : "с";
    }
    return {};
}

} // namespace cm
