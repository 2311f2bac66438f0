#include "model/variant_format.h"
#include "model/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace cm {

namespace {

bool IsSurrogate(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}
bool IsHighSurrogate(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

void AppendUtf16(std::u16string& out, std::uint32_t c) {
    if (c >= 0x10000) {
        // 0xD7C0 is 0xD800 less 0x10000 >> 10, so the subtraction of 0x10000 is folded in: U+1F600
        // gives 0x7D + 0xD7C0 = 0xD83D and 0x200 + 0xDC00 = 0xDE00.
        out += static_cast<char16_t>((c >> 10) + 0xD7C0);
        out += static_cast<char16_t>(c % 0x400 + 0xDC00);
    } else {
        out += static_cast<char16_t>(c);
    }
}

// One character of strict UTF-8 at `s[p]`: no overlong forms, no surrogates,
// nothing past U+10FFFF, no sequence cut short. Advances `p` past it.
bool ScanUtf8(std::string_view s, std::size_t& p, std::uint32_t& c) {
    const auto b = static_cast<unsigned char>(s[p]);
    if (b < 0x80) {
        c = b;
        ++p;
        return true;
    }
    std::size_t need = 0;
    std::uint32_t min = 0;
    // C0 and C1 could lead only overlong forms, so they fall through to the refusal, as do F5 and
    // above, which would pass U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        need = 2, min = 0x80, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        need = 3, min = 0x800, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4, min = 0x10000, c = b & 0x07;
    } else {
        return false;
    }
    if (s.size() - p < need) return false;
    for (std::size_t i = 1; i < need; ++i) {
        const auto next = static_cast<unsigned char>(s[p + i]);
        if (!IsContinuation(next)) return false;
        c = (c << 6) | (next & 0x3F);
    }
    // min catches the longer overlong forms: E0 80 80 decodes to 0, below 0x800. p moves only
    // after every test, so on failure it still stands at the lead byte; Utf16FromUtf8 needs that
    // to try the same bytes another way.
    if (c < min || IsSurrogate(c) || c > 0x10FFFF) return false;
    p += need;
    return true;
}

// One parsed value. kind tells which of the other fields holds it; the rest keep their defaults.
struct Json {
    JsonShape::Kind kind = JsonShape::Kind::Null;
    bool boolean = false;
    double number = 0;
    std::u16string text;
    // An object's members in the file's order; a key given twice counts with
    // its last value.
    std::vector<std::pair<std::u16string, std::unique_ptr<Json>>> members;
    // An array's values, in order.
    std::vector<Json> elements;

    const Json* member(std::u16string_view key) const {
        // Searching from the back makes the last of equal keys win: {"a":1,"a":2} gives 2. The
        // pointer returned belongs to the tree and is good only while the tree lives; it is null
        // when the key is absent.
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            if (it->first == key) return it->second.get();
        return nullptr;
    }
};

// A recursive-descent JSON reader. Where it stops on a fault, and what it
// takes beyond strict JSON, are those of the reader the program's files have
// always been read with.
class JsonReader {
  public:
    // The reader keeps a view, so the bytes have to outlive it.
    explicit JsonReader(std::string_view s) : s_(s) {}

    // Only an array or an object may be outermost, so a closing bracket must still follow every
    // inner value. number, literal and string build on this when they take the end of the input as
    // a fault.
    bool read(Json& top) {
        // A byte order mark is passed over when something follows it.
        if (s_.size() > 3 && s_.substr(0, 3) == "\xEF\xBB\xBF") p_ = 3;
        const char token = nextToken();
        if (token == '[') {
            top.kind = JsonShape::Kind::Array;
            if (!array(top)) return false;
        } else if (token == '{') {
            top.kind = JsonShape::Kind::Object;
            if (!object(top)) return false;
        } else {
            return fail(JsonSyntax::IllegalValue);
        }
        eatSpace();
        if (p_ < s_.size()) return fail(JsonSyntax::GarbageAtEnd);
        return true;
    }

    JsonSyntax error() const { return error_; }
    // Just past the character the reading stopped at (at it, for something
    // after the end of the document).
    std::size_t offset() const { return p_; }

  private:
    // Bounds the recursion through value, object and array, and with it the stack: opening a
    // 1025th level fails.
    static constexpr int kNestingLimit = 1024;

    // Returns false so that a caller can record the error and leave in one statement. Callers pass
    // the false straight up without moving p_ again, which keeps offset() at the place of the
    // fault.
    bool fail(JsonSyntax e) {
        error_ = e;
        return false;
    }
    // The result tells whether a byte is left; value reads s_[p_] unchecked and depends on its
    // callers having asked.
    bool eatSpace() {
        while (p_ < s_.size() &&
               (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r'))
            ++p_;
        return p_ < s_.size();
    }
    // The next structural character, consumed; 0 for anything else (also
    // consumed) and at the end.
    char nextToken() {
        if (!eatSpace()) return 0;
        const char c = s_[p_++];
        switch (c) {
        case '[':
        case '{':
        case ':':
        case ',':
        case ']':
        case '}':
        case '"':
            return c;
        default:
            return 0;
        }
    }

    // Entered with the opening brace already consumed, as array is with its bracket. An empty
    // object skips the loop, because its first token is the closing brace.
    bool object(Json& into) {
        if (++nesting_ > kNestingLimit) return fail(JsonSyntax::DeepNesting);
        char token = nextToken();
        while (token == '"') {
            std::u16string key;
            if (!string(key, true)) return false;
            if (nextToken() != ':') return fail(JsonSyntax::MissingNameSeparator);
            if (!eatSpace()) return fail(JsonSyntax::UnterminatedObject);
            auto value = std::make_unique<Json>();
            if (!this->value(*value)) return false;
            into.members.emplace_back(std::move(key), std::move(value));
            token = nextToken();
            if (token != ',') break;
            token = nextToken();
            // A comma promises another member, so {"a":1,} is refused here.
            if (token == '}') return fail(JsonSyntax::MissingObject);
        }
        if (token != '}') return fail(JsonSyntax::UnterminatedObject);
        // The count goes down only on success; after a failure the whole reading ends, so it no
        // longer matters.
        --nesting_;
        return true;
    }

    bool array(Json& into) {
        if (++nesting_ > kNestingLimit) return fail(JsonSyntax::DeepNesting);
        if (!eatSpace()) return fail(JsonSyntax::UnterminatedArray);
        if (s_[p_] == ']') {
            // Called only to consume the bracket just seen.
            nextToken();
        } else {
            for (;;) {
                if (!eatSpace()) return fail(JsonSyntax::UnterminatedArray);
                Json element;
                if (!value(element)) return false;
                into.elements.push_back(std::move(element));
                const char token = nextToken();
                if (token == ']') break;
                // The unexpected character is already consumed, so eatSpace looks at what comes
                // after it: [1 2] still has its bracket and lacks a separator, while [1 2 has
                // nothing left and is unterminated.
                if (token != ',')
                    return fail(eatSpace() ? JsonSyntax::MissingValueSeparator
                                           : JsonSyntax::UnterminatedArray);
            }
        }
        --nesting_;
        return true;
    }

    // The rest of a literal after its first letter, compared up to the first
    // letter that differs (which is consumed, as the place of the fault).
    bool literal(std::string_view rest, std::size_t room) {
        // room is one more than the letters in rest: after the n of null there must be "ull" and
        // at least one further byte. Testing it first also keeps the loop below within the input.
        if (s_.size() - p_ < room) return fail(JsonSyntax::IllegalValue);
        for (const char c : rest)
            if (s_[p_++] != c) return fail(JsonSyntax::IllegalValue);
        return true;
    }

    // Needs p_ to be inside the input. Consumes the first character and chooses the kind by it;
    // the kind is set before the rest is read, so on failure v may be half filled.
    bool value(Json& v) {
        const char c = s_[p_++];
        switch (c) {
        case 'n':
            v.kind = JsonShape::Kind::Null;
            return literal("ull", 4);
        case 't':
            v.kind = JsonShape::Kind::Bool;
            v.boolean = true;
            return literal("rue", 4);
        case 'f':
            v.kind = JsonShape::Kind::Bool;
            v.boolean = false;
            return literal("alse", 5);
        case '"':
            v.kind = JsonShape::Kind::String;
            return string(v.text);
        case '[':
            v.kind = JsonShape::Kind::Array;
            return array(v);
        case '{':
            v.kind = JsonShape::Kind::Object;
            return object(v);
        case ',':
            return fail(JsonSyntax::IllegalValue);
        case '}':
        case ']':
            return fail(JsonSyntax::MissingObject);
        default:
            // The character is part of the number, so it is given back. One that cannot start a
            // number leaves number() with an empty text, which it refuses.
            --p_;
            v.kind = JsonShape::Kind::Number;
            return number(v.number);
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool number(double& out) {
        const std::size_t start = p_;
        const std::size_t end = s_.size();
        bool isInt = true;
        if (p_ < end && s_[p_] == '-') ++p_;
        // A leading zero ends the whole part: of 012 only the 0 is taken, and the 1 then fails as
        // a separator in the caller.
        if (p_ < end && s_[p_] == '0') {
            ++p_;
        } else {
            while (p_ < end && Digit(s_[p_]))
                ++p_;
        }
        if (p_ < end && s_[p_] == '.') {
            ++p_;
            while (p_ < end && Digit(s_[p_])) {
                isInt = isInt && s_[p_] == '0';
                ++p_;
            }
        }
        if (p_ < end && (s_[p_] == 'e' || s_[p_] == 'E')) {
            isInt = false;
            ++p_;
            if (p_ < end && (s_[p_] == '-' || s_[p_] == '+')) ++p_;
            while (p_ < end && Digit(s_[p_]))
                ++p_;
        }
        if (p_ >= end) return fail(JsonSyntax::TerminationByNumber);
        const std::string text(s_.substr(start, p_ - start));
        if (isInt) {
            // A whole number in 64 bits is exact before it becomes a double.
            bool negative = false;
            std::size_t i = 0;
            if (i < text.size() && text[i] == '-') negative = true, ++i;
            // A fraction of zeros, as in 1.00, leaves isInt set, but the point fails this digit
            // test and the text goes on to strtod.
            if (i < text.size() &&
                std::all_of(text.begin() + static_cast<long>(i), text.end(), Digit)) {
                std::uint64_t n = 0;
                bool fits = true;
                for (; i < text.size() && fits; ++i) {
                    const auto d = static_cast<std::uint64_t>(text[i] - '0');
                    // Keeps n * 10 + d at or below 2^63, the magnitude of the least 64-bit
                    // integer. The test after the loop allows exactly 2^63 only with a minus sign;
                    // whatever does not fit goes to strtod.
                    if (n > (UINT64_C(0x8000000000000000) - d) / 10) fits = false;
                    n = n * 10 + d;
                }
                if (fits && (negative || n <= UINT64_C(0x7FFFFFFFFFFFFFFF))) {
                    out = negative ? -static_cast<double>(n) : static_cast<double>(n);
                    // Makes -0 a plain 0, as the last assignment of this method does for -0.0.
                    if (n == 0) out = 0;
                    return true;
                }
            }
        }
        // The text holds only digits, signs, points and exponents, so strtod
        // reads it the same under any locale whose decimal point is '.',
        // which is the only one the program runs its numbers under.
        const char* begin = text.c_str();
        char* stop = nullptr;
        const double d = std::strtod(begin, &stop);
        // strtod must use up the whole text, so "-" and "1e" are refused; a number too large, such
        // as 1e999, comes back infinite and is refused as well.
        if (text.empty() || stop != begin + text.size() || !std::isfinite(d))
            return fail(JsonSyntax::IllegalNumber);
        if (d == 0) {
            // Too small to be told from zero: not the number written.
            const std::size_t mantissaEnd = text.find_first_of("eE");
            const std::string mantissa = text.substr(0, mantissaEnd);
            // Tells a written zero from an underflow: 0.0e5 has no nonzero digit in its mantissa
            // and passes, 1e-999 has one and is refused.
            if (mantissa.find_first_of("123456789") != std::string::npos)
                return fail(JsonSyntax::IllegalNumber);
        }
        out = d == 0 ? 0 : d;
        return true;
    }

    // \" \\ \/ \b \f \n \r \t \uXXXX; any other escaped byte stands for
    // itself (read as Latin-1), which more hand-written files get through.
    bool escape(std::uint32_t& c) {
        // Steps over the backslash, on which the caller left p_.
        ++p_;
        if (p_ >= s_.size()) return false;
        const auto escaped = static_cast<unsigned char>(s_[p_++]);
        switch (escaped) {
        case 'b':
            c = 0x8;
            return true;
        case 'f':
            c = 0xC;
            return true;
        case 'n':
            c = 0xA;
            return true;
        case 'r':
            c = 0xD;
            return true;
        case 't':
            c = 0x9;
            return true;
        case 'u': {
            c = 0;
            if (p_ + 4 > s_.size()) return false;
            for (int i = 0; i < 4; ++i) {
                const char h = s_[p_];
                c <<= 4;
                if (h >= '0' && h <= '9') {
                    c |= static_cast<std::uint32_t>(h - '0');
                } else if (h >= 'a' && h <= 'f') {
                    c |= static_cast<std::uint32_t>(h - 'a' + 10);
                } else if (h >= 'A' && h <= 'F') {
                    c |= static_cast<std::uint32_t>(h - 'A' + 10);
                } else {
                    return false;
                }
                ++p_;
            }
            return true;
        }
        default:
            c = escaped;
            return true;
        }
    }

    // After the opening quote. Raw control characters are taken as they
    // stand; the UTF-8 must be strict.
    bool string(std::u16string& out, bool key = false) {
        // Reads in up to two passes: the first copies plain text and stops at a quote or a
        // backslash, the second runs only when there was a backslash and decodes from the start.
        const std::size_t start = p_;
        bool escapes = false;
        while (p_ < s_.size()) {
            if (s_[p_] == '"') break;
            if (s_[p_] == '\\') {
                escapes = true;
                break;
            }
            std::uint32_t c = 0;
            if (!ScanUtf8(s_, p_, c)) return fail(JsonSyntax::IllegalUtf8String);
            AppendUtf16(out, c);
        }
        // Steps over the closing quote. A quote that is the last byte of the input also counts as
        // unterminated, since the outermost bracket is still to come.
        ++p_;
        if (p_ >= s_.size()) return fail(JsonSyntax::UnterminatedString);
        if (!escapes) {
            // A text without escapes loses a byte order mark at its start
            // (a member's name keeps it), as the program's files have
            // always been read.
            if (!key && !out.empty() && out.front() == u'\uFEFF') out.erase(0, 1);
            return true;
        }

        // What the first pass gathered before the backslash has to go, or it would stand in the
        // text twice. This pass keeps a leading U+FEFF, which is how one that Quoted wrote as an
        // escape survives.
        out.clear();
        p_ = start;
        while (p_ < s_.size()) {
            std::uint32_t c = 0;
            if (s_[p_] == '"') break;
            if (s_[p_] == '\\') {
                if (!escape(c)) return fail(JsonSyntax::IllegalEscapeSequence);
            } else if (!ScanUtf8(s_, p_, c)) {
                return fail(JsonSyntax::IllegalUtf8String);
            }
            AppendUtf16(out, c);
        }
        ++p_;
        if (p_ >= s_.size()) return fail(JsonSyntax::UnterminatedString);
        return true;
    }

    std::string_view s_;
    std::size_t p_ = 0;
    int nesting_ = 0;
    JsonSyntax error_ = JsonSyntax::IllegalValue;
};

// The part of a value that a fault report carries. For an array or an object that is the kind
// alone; its contents are not copied.
JsonShape Shape(const Json& v) {
    JsonShape s;
    s.kind = v.kind;
    s.boolean = v.boolean;
    s.number = v.number;
    if (v.kind == JsonShape::Kind::String) s.text = Utf8FromUtf16(v.text);
    return s;
}

// Wider than eatSpace, which does not take \v or \f. It decides only whether a file counts as
// empty.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// UTF-16 with or without its byte order mark: the bytes of '{' or a space
// and a zero byte beside it, which no UTF-8 JSON document starts with.
bool LooksLikeUtf16(std::string_view b) {
    if (b.size() < 2) return false;
    if (b.substr(0, 2) == "\xFF\xFE" || b.substr(0, 2) == "\xFE\xFF") return true;
    // True when exactly one of the first two bytes is zero: 7B 00 is a little-endian '{', 00 7B a
    // big-endian one.
    return (b[0] == 0) != (b[1] == 0);
}

std::u16string Key(std::string_view ascii) {
    // Widens byte by byte, which is right for ASCII alone; a byte of 0x80 or more would not become
    // its character.
    return std::u16string(ascii.begin(), ascii.end());
}

// The place as an editor shows it. The reader's offset lies just past the
// character it stopped at.
void Place(std::string_view bytes, std::size_t offset, VariantReadFault& fault) {
    const std::size_t end = std::min(offset == 0 ? 0 : offset - 1, bytes.size());
    fault.line = 1;
    fault.column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++fault.line;
            fault.column = 1;
        } else if (!IsContinuation(byte)) {
            ++fault.column;
        }
    }
}

} // namespace

bool FitsTwoCellBox(std::u16string_view text) {
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair is one character, so a letter and an emoji fit although they take three
        // units. A lone half or a NUL refuses the whole text.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsSurrogate(c) || c == 0) {
            return false;
        }
        ++characters;
    }
    return characters == 2;
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: no branch below writes more units than it consumes bytes.
    out.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        std::uint32_t c = 0;
        // Strict decoding comes first; only bytes it refuses reach the branches below.
        if (ScanUtf8(text, p, c)) {
            AppendUtf16(out, c);
            continue;
        }
        // A lone surrogate's three bytes.
        const auto b = static_cast<unsigned char>(text[p]);
        // Bit 0x20 of the second byte marks the surrogate range: ED A0 80 gives 0xD000 | 0x800 | 0
        // = 0xD800. This undoes what Utf8FromUtf16 writes for a lone half.
        if (b == 0xED && text.size() - p >= 3 && IsContinuation(text[p + 1]) &&
            IsContinuation(text[p + 2]) && (static_cast<unsigned char>(text[p + 1]) & 0x20)) {
            out += static_cast<char16_t>(0xD000 |
                                         ((static_cast<unsigned char>(text[p + 1]) & 0x3F) << 6) |
                                         (static_cast<unsigned char>(text[p + 2]) & 0x3F));
            p += 3;
            continue;
        }
        out += u'\uFFFD';
        // Moves on by one byte, so a broken sequence may yield several U+FFFD, and a valid
        // character right after it is still found.
        ++p;
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // A lone surrogate arrives here unpaired and is written as three bytes.
        AppendUtf8(out, c);
    }
    return out;
}

bool ReadVariantJson(std::string_view bytes, VariantTexts& out, VariantReadFault& fault) {
    fault = VariantReadFault();
    // Details such as key, value or length have to be put into fault before the call or be left at
    // their defaults; this sets only the kind and gives the false to return.
    const auto refuse = [&](VariantFault f) {
        fault.fault = f;
        return false;
    };
    if (static_cast<std::int64_t>(bytes.size()) > kMaxVariantFileBytes)
        return refuse(VariantFault::TooLarge);
    // Also true for no bytes at all. It runs before LooksLikeUtf16 and the parse, which would
    // report a blank file as a syntax fault.
    if (std::all_of(bytes.begin(), bytes.end(), IsWhiteSpace)) return refuse(VariantFault::Empty);
    // Has to come before the parse, which would report such a file as broken syntax and not name
    // its encoding.
    if (LooksLikeUtf16(bytes)) return refuse(VariantFault::Utf16);

    Json top;
    JsonReader reader(bytes);
    if (!reader.read(top)) {
        fault.syntax = reader.error();
        Place(bytes, reader.offset(), fault);
        return refuse(VariantFault::Syntax);
    }
    // The parser also accepts an array as the outermost value; a variant has to be an object.
    if (top.kind != JsonShape::Kind::Object) return refuse(VariantFault::NotObject);
    const Json* format = top.member(u"format");
    if (!format || format->kind != JsonShape::Kind::String ||
        format->text != Key(kVariantFormatName))
        return refuse(VariantFault::NotVariant);
    const Json* version = top.member(u"version");
    if (!version) return refuse(VariantFault::NoVersion);
    // Compared as a double, so the version may also be written with a zero fraction.
    if (version->kind != JsonShape::Kind::Number || version->number != kVariantFormatVersion) {
        fault.value = Shape(*version);
        return refuse(VariantFault::WrongVersion);
    }
    // Filled instead of out, so a refusal further down leaves the caller's texts as they were.
    VariantTexts read;
    for (const std::string_view key : {std::string_view("title"), std::string_view("note")}) {
        const Json* v = top.member(Key(key));
        // Both members are optional; an absent one leaves its default.
        if (!v) continue;
        if (v->kind != JsonShape::Kind::String) {
            fault.key = key;
            fault.value = Shape(*v);
            return refuse(VariantFault::MemberNotText);
        }
        (key == "title" ? read.title : read.note) = Utf8FromUtf16(v->text);
    }
    if (const Json* check = top.member(u"check")) {
        if (check->kind != JsonShape::Kind::Object) {
            fault.value = Shape(*check);
            return refuse(VariantFault::CheckNotObject);
        }
        VariantCheck c;
        const Json* moment = check->member(u"t1");
        // Once there is a check, its moment is required, while "values" may be missing and then
        // leaves the list empty.
        if (!moment) return refuse(VariantFault::CheckNoMoment);
        if (moment->kind != JsonShape::Kind::String) {
            fault.key = "t1";
            fault.value = Shape(*moment);
            return refuse(VariantFault::CheckPartWrong);
        }
        c.moment = Utf8FromUtf16(moment->text);
        if (const Json* values = check->member(u"values")) {
            if (values->kind != JsonShape::Kind::Array) {
                fault.key = "values";
                fault.value = Shape(*values);
                return refuse(VariantFault::CheckPartWrong);
            }
            for (std::size_t i = 0; i < values->elements.size(); ++i) {
                const Json& e = values->elements[i];
                if (e.kind != JsonShape::Kind::String) {
                    // The key names the element by its index from zero: the third one is reported
                    // as values[2].
                    fault.key = "values[" + std::to_string(i) + "]";
                    fault.value = Shape(e);
                    return refuse(VariantFault::CheckPartWrong);
                }
                // Keys are taken as they come; whether one names a known value is not tested here.
                c.values.push_back(Utf8FromUtf16(e.text));
            }
        }
        read.check = std::move(c);
    }
    const Json* fields = top.member(u"fields");
    if (!fields) return refuse(VariantFault::NoFields);
    if (fields->kind != JsonShape::Kind::Object) {
        fault.value = Shape(*fields);
        return refuse(VariantFault::FieldsNotObject);
    }
    for (const FieldInfo& info : kFieldTable) {
        // Set before the lookup, so each refusal in this loop already names its field.
        fault.key = info.key;
        const Json* v = fields->member(Key(info.key));
        if (!v) return refuse(VariantFault::MissingField);
        if (v->kind != JsonShape::Kind::String) {
            fault.value = Shape(*v);
            return refuse(VariantFault::FieldNotText);
        }
        // A field gets one of two tests, by its twoCell flag: exactly two characters, or a
        // greatest length in UTF-16 units, where an emoji counts as two.
        if (info.twoCell && !FitsTwoCellBox(v->text)) {
            fault.value = Shape(*v);
            return refuse(VariantFault::NotTwoCells);
        }
        if (!info.twoCell && static_cast<std::int64_t>(v->text.size()) > kMaxPlainFieldLength) {
            fault.length = static_cast<std::int64_t>(v->text.size());
            return refuse(VariantFault::TooLongForBox);
        }
        read.text(info.id) = Utf8FromUtf16(v->text);
    }
    // The loop has left the last field's key in fault; success has to return a blank one.
    fault = VariantReadFault();
    out = std::move(read);
    return true;
}

namespace {

// A JSON string: only '"', '\\' and the control characters escaped, with
// their short forms where JSON has them; a lone surrogate, and a U+FEFF that
// starts the text, as \uXXXX.
std::string Quoted(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Working on UTF-16 units lets a lone surrogate be seen and escaped. Bytes that are not UTF-8
    // have become U+FFFD by this point.
    const std::u16string text = Utf16FromUtf8(utf8);
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            switch (u) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x8:
                out += "\\b";
                break;
            case 0xC:
                out += "\\f";
                break;
            case 0xA:
                out += "\\n";
                break;
            case 0xD:
                out += "\\r";
                break;
            case 0x9:
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 0xF];
                } else {
                    out += static_cast<char>(u);
                }
            }
            continue;
        }
        // A full pair is written raw as one four-byte character; the step past its second half
        // keeps that half from being escaped as a lone one.
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out += Utf8FromUtf16(text.substr(i, 2));
            ++i;
        } else if (IsSurrogate(u) || (i == 0 && u == 0xFEFF)) {
            // A text's leading U+FEFF, raw, would read back as a byte order
            // mark and be dropped.
            out += "\\u";
            // Takes the four hex digits from the highest down: 0xFEFF gives f, e, f, f.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(u >> shift) & 0xF];
        } else {
            out += Utf8FromUtf16(text.substr(i, 1));
        }
    }
    return out + '"';
}

} // namespace

std::string WriteVariantJson(const VariantTexts& variant) {
    std::string out = "{\n";
    out += "    \"format\": " + Quoted(kVariantFormatName) + ",\n";
    out += "    \"version\": " + std::to_string(kVariantFormatVersion) + ",\n";
    // An empty title or note is left out, which the reader takes as an absent member.
    if (!variant.title.empty()) out += "    \"title\": " + Quoted(variant.title) + ",\n";
    if (!variant.note.empty()) out += "    \"note\": " + Quoted(variant.note) + ",\n";
    out += "    \"fields\": {\n";
    for (const FieldInfo& info : kFieldTable) {
        out += "        \"" + std::string(info.key) + "\": " + Quoted(variant.text(info.id));
        // The comma is left out after GammaP, so that field has to stay last in kFieldTable for
        // the output to be valid JSON. The keys go out unescaped and must hold nothing that needs
        // escaping.
        out += info.id == FieldId::GammaP ? "\n" : ",\n";
    }
    if (variant.check) {
        // Closes "fields" and opens "check", so that the brace written after this block closes
        // whichever of the two objects is still open.
        out += "    },\n    \"check\": {\n";
        out += "        \"t1\": " + Quoted(variant.check->moment) + ",\n";
        out += "        \"values\": [";
        for (std::size_t i = 0; i < variant.check->values.size(); ++i)
            out += (i ? ", " : "") + Quoted(variant.check->values[i]);
        out += "]\n";
    }
    out += "    }\n}\n";
    return out;
}

} // namespace cm
