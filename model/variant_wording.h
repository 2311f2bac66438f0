#pragma once
// The words a variant that does not read is reported with, once for every
// face: a fault (model/variant_format) becomes a Russian sentence whose parts
// are texts of the translations' context cm::VariantFile, each with its
// "%1", "%2" filled by its arguments. A face hands in its translation of a
// text (the window Qt's, the page its own) and gets the sentence in its
// language; without one the sentence is the Russian source.

#include "model/variant_format.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

inline constexpr char kVariantWordsContext[] = "cm::VariantFile";

// A text to translate with the words that fill its %1, %2, ..., or, when
// `verbatim`, a text that stands as it is (a name or a number from a file).
// A face may word its own faults the same way, in a context of its own.
struct VariantWords {
    std::string text;
    bool verbatim = false;
    std::vector<VariantWords> args;
    std::string context = kVariantWordsContext;
};

// The translation of one source text of a context, in UTF-8.
using TranslateVariantText =
    std::function<std::string(std::string_view context, std::string_view source)>;

VariantWords VariantFaultWords(const VariantReadFault& fault);
// A file the face found larger than kMaxVariantFileBytes before reading it.
VariantWords VariantFileTooLargeWords(std::int64_t bytes);
// A file that could not be read, for the reason the system gave.
VariantWords VariantFileUnreadableWords(std::string reason);
// A variant whose file would be larger than that.
VariantWords VariantTooLargeToSaveWords();
// Words that stand as they are.
VariantWords VerbatimWords(std::string text);

// The sentence: each text translated (as it stands without `translate`),
// its %n filled in one pass, so that a word quoted from a file that holds
// "%2" is never filled again.
std::string SayVariantWords(const VariantWords& words, const TranslateVariantText& translate = {});

// Every source text the words above are made of, for the translations.
std::span<const char* const> VariantWordingTexts();

} // namespace cm
