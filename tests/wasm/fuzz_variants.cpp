// The variant reader and the page's link reader, as the page runs them
// (built for WebAssembly and run under node; natively too): mutations of
// valid variant files and of links to them, none of which may crash, and
// every read all or nothing: a read that fails leaves the variant it was
// given as it was and says why; one that succeeds gives a variant the writer
// writes back to the same variant, whose texts fit their boxes.
//   fuzz_variants [COUNT [SEED]]     (COUNT inputs, half files, half links)

#include "model/fields.h"
#include "model/variant_format.h"
#include "model/variant_wording.h"
#include "web/src/variant_link.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace cm;

struct Random {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

VariantTexts Seed(int which) {
    VariantTexts v;
    const char* plain[] = {"100", "0,01", "Угол «45» \"q\" \\ 😀\t}", "0.5", "", "\xed\xa0\x80"};
    const char* cells[] = {"12", " 7", "3 ", ",5", "ё1", "  "};
    for (const FieldInfo& f : kFieldTable)
        v.text(f.id) = f.twoCell ? cells[(static_cast<int>(f.id) + which) % 6]
                                 : plain[(static_cast<int>(f.id) + which) % 6];
    if (which % 2) {
        v.title = "Вариант №" + std::to_string(which) + " 🚲";
        v.note = "Строка первая\nвторая «ёлка» \\n \"в кавычках\"";
    }
    if (which % 3 == 0) v.check = VariantCheck{"2,5", {"v.mod", "a.x"}};
    return v;
}

// Pieces a reader treats specially, to be put in at random places.
const std::array<const char*, 24> kTokens = {
    "{", "}", "[", "]", ":", ",", "\"", "\\", "\\u", "\\ud800", "\\udc00", "\\u0000", "1e999",
    "-0", "null", "true", "\"fields\"", "\"check\"", "\"t1\"", "\"version\"", "\xff", "\xc3",
    "\xef\xbb\xbf", "\n"};
const char kLinkAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Mutate(std::string s, Random& r, bool link) {
    const int steps = 1 + static_cast<int>(r.below(4));
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = r.below(s.size() + 1);
        switch (r.below(link ? 7 : 6)) {
        case 0: // a byte changed
            if (!s.empty()) s[r.below(s.size())] = static_cast<char>(r.next());
            break;
        case 1: // a byte put in
            s.insert(at, 1, static_cast<char>(r.next()));
            break;
        case 2: { // a span taken out
            const std::size_t n = r.below(std::min<std::size_t>(s.size() - std::min(at, s.size()), 64) + 1);
            s.erase(std::min(at, s.size()), n);
            break;
        }
        case 3: { // a span written twice
            const std::size_t n = r.below(std::min<std::size_t>(s.size() - std::min(at, s.size()), 64) + 1);
            s.insert(at, s.substr(std::min(at, s.size()), n));
            break;
        }
        case 4: // cut short
            s.resize(r.below(s.size() + 1));
            break;
        case 5:
            s.insert(at, kTokens[r.below(kTokens.size())]);
            break;
        case 6: // a character of the link's own alphabet
            if (!s.empty()) s[r.below(s.size())] = kLinkAlphabet[r.below(64)];
            break;
        }
    }
    return s;
}

int failures = 0;
void Fail(const char* what, const std::string& input) {
    if (++failures > 10) return;
    std::printf("FAIL: %s, input of %zu bytes:", what, input.size());
    for (std::size_t i = 0; i < input.size() && i < 200; ++i)
        std::printf(" %02x", static_cast<unsigned char>(input[i]));
    std::printf("\n");
}

bool FitsBoxes(const VariantTexts& v) {
    for (const FieldInfo& f : kFieldTable) {
        const std::u16string t = Utf16FromUtf8(v.text(f.id));
        if (f.twoCell ? !FitsTwoCellBox(t) : t.size() > static_cast<std::size_t>(kMaxPlainFieldLength))
            return false;
    }
    return true;
}

// One input through one reader; `sentinel` is what the page holds.
template <class Read>
bool Check(const std::string& input, const VariantTexts& sentinel, Read read) {
    VariantTexts out = sentinel;
    VariantWords words;
    const bool ok = read(input, out, words);
    if (!ok) {
        if (!(out == sentinel)) Fail("a failed read changed the variant", input);
        if (SayVariantWords(words).empty()) Fail("a failed read says nothing", input);
        return false;
    }
    if (!FitsBoxes(out)) Fail("a variant read has a text its box cannot hold", input);
    VariantTexts again;
    VariantReadFault fault;
    if (!ReadVariantJson(WriteVariantJson(out), again, fault) || !(again == out))
        Fail("a variant read is not written back as itself", input);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    Random r{argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0x9E3779B97F4A7C15ull};
    const auto start = std::chrono::steady_clock::now();

    std::vector<std::string> files, links;
    for (int i = 0; i < 6; ++i) {
        const VariantTexts v = Seed(i);
        files.push_back(WriteVariantJson(v));
        VariantWords unused;
        links.push_back(page::VariantLinkFragment(v, unused));
        // Each seed reads back as itself, or nothing below means much.
        VariantTexts back;
        VariantReadFault fault;
        if (!ReadVariantJson(files.back(), back, fault) || !(back == v)) Fail("a seed file", files.back());
        if (!page::ReadVariantLink(links.back(), back, unused) || !(back == v))
            Fail("a seed link", links.back());
    }
    const VariantTexts sentinel = Seed(5);

    const auto readFile = [](const std::string& in, VariantTexts& out, VariantWords& words) {
        VariantReadFault fault;
        if (ReadVariantJson(in, out, fault)) return true;
        words = VariantFaultWords(fault);
        return false;
    };
    const auto readLink = [](const std::string& in, VariantTexts& out, VariantWords& words) {
        return page::ReadVariantLink(in, out, words);
    };

    long read = 0;
    for (long i = 0; i < count; ++i) {
        const bool link = i % 2 == 1;
        std::string input;
        if (!link) {
            input = Mutate(files[r.below(files.size())], r, false);
        } else if (r.below(3) == 0) {
            // A link to a mutated file: the reader's faults behind the link's.
            input = page::Base64Url(page::CompactJson(Mutate(files[r.below(files.size())], r, false)));
            input.insert(0, "cmv1.");
        } else {
            input = Mutate(links[r.below(links.size())], r, true);
        }
        if (link ? Check(input, sentinel, readLink) : Check(input, sentinel, readFile)) ++read;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld inputs (%ld read as variants) in %.1f s, %d failure(s)\n", count, read, seconds,
                failures);
    return failures == 0 && read > 0 && read < count ? 0 : 1;
}
